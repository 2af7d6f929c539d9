#include "AssistivePress.h"

#include <QAbstractButton>
#include <QTimerEvent>

namespace {
// As long as Qt's press shows the button down before it clicks.
constexpr int PressMilliseconds = 100;
}

void AssistivePress::Press(QAbstractButton* control)
{
    if (control && control->isEnabled())
        new AssistivePress(control);
}

AssistivePress::AssistivePress(QAbstractButton* control)
    : QObject(control), control_(control)
{
    startTimer(PressMilliseconds);
}

void AssistivePress::timerEvent(QTimerEvent* event)
{
    killTimer(event->timerId());
    if (control_ && control_->isEnabled())
        control_->click();
    deleteLater();
}
