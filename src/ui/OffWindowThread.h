#pragma once
#include "WorkRunner.h"

#include <QObject>

#include <deque>
#include <functional>

// Runs work on a thread of its own while the window's thread waits in its event loop:
// painting, timers, the desktop's and assistive technology's requests are served
// throughout; the user's input too, or, when held back, afterwards in the order it
// came, as a busy window's queued input is. Should no thread be had, the work runs in
// place. Runs nest: an event handled meanwhile may run work of its own.
//
// While any work holds the user's input, nothing the user causes is handled, however
// deeply the waits nest: the desktop's input stays queued; a press of a button or a
// switch by assistive technology (a click the button makes a moment later) comes when
// the hold is over; actions passed to AfterHeldInput wait in order and run right after.
class OffWindowThread final : public QObject, public WorkRunner {
    Q_OBJECT
public:
    // Call after the application object exists.
    OffWindowThread();
    // Waits for work still running.
    ~OffWindowThread() override;

    void Run(const std::function<void()>& work, WhileWorking events) override;
    std::shared_ptr<StartedWork> Start(std::function<void()> work) override;
    void Wait(const StartedWork& started, WhileWorking events) override;
    void AfterHeldInput(std::function<void()> action) override;

    // Whether some work holds the user's input now.
    bool HoldsInput() const { return holdDepth_ > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Waits in the event loop until started is done; returns what an event handled
    // meanwhile let out.
    std::exception_ptr WaitInLoop(const StartedWork& started, WhileWorking events);
    void RunHeldActions();

    int holdDepth_ = 0;
    std::deque<std::function<void()>> heldActions_;
    WorkThreads threads_;  // declared last: joined first
};
