#include "AssistivePress.h"

#include <QAbstractButton>
#include <QTimerEvent>

#include <algorithm>
#include <deque>

namespace {
// As long as Qt's press shows the button down before it clicks.
constexpr int PressMilliseconds = 100;

// Presses not clicked yet, oldest first.
std::deque<AssistivePress*>& Waiting()
{
    static std::deque<AssistivePress*> waiting;
    return waiting;
}
}

void AssistivePress::Press(QAbstractButton* control)
{
    if (control && control->isEnabled())
        Waiting().push_back(new AssistivePress(control));
}

AssistivePress::AssistivePress(QAbstractButton* control)
    : QObject(control), control_(control), timer_(startTimer(PressMilliseconds, Qt::PreciseTimer))
{
}

AssistivePress::~AssistivePress()
{
    auto& waiting = Waiting();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
}

void AssistivePress::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_)
        return QObject::timerEvent(event);
    // Presses in one window keep their order; a press in another window (a dialog opened
    // while this one's input is held) goes on its own. A click may open a dialog whose
    // event loop fires later presses' timers: each press leaves the queue before it
    // clicks, so those go on from where this loop stands. Such a loop may also click
    // this press and carry out its deletion: nothing of it is touched once it is gone.
    const QPointer<AssistivePress> self(this);
    const QPointer<const QWidget> window(control_ ? control_->window() : nullptr);
    auto& waiting = Waiting();
    while (self && !clicked_) {
        const auto earliest = std::find_if(waiting.begin(), waiting.end(), [&](const AssistivePress* press) {
            return press == this || (press->control_ && press->control_->window() == window);
        });
        if (earliest == waiting.end())
            break;
        AssistivePress* press = *earliest;
        waiting.erase(earliest);
        press->Click();
    }
}

void AssistivePress::Click()
{
    killTimer(timer_);
    clicked_ = true;
    deleteLater();
    if (control_ && control_->isEnabled())
        control_->click();
}
