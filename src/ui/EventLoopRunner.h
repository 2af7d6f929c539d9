#pragma once
#include "WorkRunner.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Runs work on a thread of its own while the window's thread waits in its event loop:
// painting, timers, the desktop's and assistive technology's requests are served
// throughout; the user's input too, or, when held back, afterwards in the order it
// came, as a busy window's queued input is. Should no thread be had, the work runs in
// place. Runs nest: an event handled meanwhile may run work of its own.
//
// While any work holds the user's input, nothing the user causes is handled, however
// deeply the waits nest: the desktop's input stays queued; a press of a button or a
// switch by assistive technology (a click the button makes a moment later, Qt's own or
// an AssistivePress) comes when the hold is over, unless the button is in a dialog
// opened meanwhile (a login, an error box), which is answered inside the hold; actions
// passed to AfterHeldInput wait in order and run right after.
// An action that work asks for from its own thread (a login question during a job's
// hand-over) waits only for holds that began after that work: never for one that
// waits for the work itself.
class EventLoopRunner final : public QObject, public WorkRunner {
    Q_OBJECT
public:
    // Call after the application object exists.
    EventLoopRunner();
    // Waits for work still running.
    ~EventLoopRunner() override;

    void Run(const std::function<void()>& work, WhileWorking events) override;
    std::shared_ptr<StartedWork> Start(std::function<void()> work) override;
    void Wait(const StartedWork& started, WhileWorking events) override;
    void AfterHeldInput(std::function<void()> action) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether some work holds the user's input now.
    bool HoldsInput() const { return holdDepth_ > 0; }

    struct HeldAction {
        int depth;  // runs once no more holds than this are on
        std::function<void()> action;
    };

    // Starts work whose own requests for actions may run with depth holds on.
    std::shared_ptr<StartedWork> StartAt(std::function<void()> work, int depth);
    // Waits in the event loop until started is done; returns what an event handled
    // meanwhile let out.
    std::exception_ptr WaitInLoop(const StartedWork& started, bool hold);
    // On the window's thread: queues action behind the others and runs what may run.
    void Enqueue(int depth, std::function<void()> action);
    void RunHeldActions();

    int holdDepth_ = 0;
    std::deque<HeldAction> heldActions_;
    // Actions asked for by work on its own thread, not yet taken by the window's thread.
    // Handed over under a lock of ours rather than in a queued call, so that the thread
    // checker sees every access ordered.
    std::mutex askedMutex_;
    std::deque<HeldAction> asked_;
    WorkThreads threads_;  // declared last: joined first
};
