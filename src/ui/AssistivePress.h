#pragma once
// A press of a button or switch by assistive technology: the control clicks a moment
// later, as Qt's own press does, so that the click waits wherever the user's own input
// waits (the runner holds such clicks back while work holds the user's input, as it
// holds the timer of Qt's press). Each press is an object of its own: presses made
// while input is held click afterwards in the order they came, each once.
#include <QObject>
#include <QPointer>

class QAbstractButton;

class AssistivePress final : public QObject {
    Q_OBJECT
public:
    // Presses control; the press goes with it.
    static void Press(QAbstractButton* control);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    explicit AssistivePress(QAbstractButton* control);

    QPointer<QAbstractButton> control_;
};
