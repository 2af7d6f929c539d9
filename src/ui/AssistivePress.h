#pragma once
// A press of a button or switch by assistive technology: the control clicks a moment
// later, as Qt's own press does, so that the click waits wherever the user's own input
// waits (the runner holds such clicks back while work holds the user's input, as it
// holds the timer of Qt's press). Each press is an object of its own, queued in the
// order pressed: when a press's moment comes, every press made before it that has not
// clicked yet in the same window clicks first, so presses held back together click in
// the order they came, each once, whichever of their timers fires first.
// Window's thread only.
#include <QObject>
#include <QPointer>

class QAbstractButton;

class AssistivePress final : public QObject {
    Q_OBJECT
public:
    // Presses control; the press goes with it.
    static void Press(QAbstractButton* control);

    ~AssistivePress() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    explicit AssistivePress(QAbstractButton* control);

    // Clicks this press's control (once) and lets the press go.
    void Click();

    QPointer<QAbstractButton> control_;
    int timer_ = 0;
    bool clicked_ = false;
};
