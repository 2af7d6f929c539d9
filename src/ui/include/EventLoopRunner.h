#pragma once
#include "WorkRunner.h"
#include "WorkThreads.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
// hand-over) waits only for holds that began after that work, and never for one that
// waits for the work itself (directly, or through work waiting for it) nor for a hold
// such a wait is nested in: whoever waits for the work gets its actions run meanwhile.
class EventLoopRunner final : public QObject, public WorkRunner {
    Q_OBJECT
public:
    // Call after the application object exists.
    EventLoopRunner();
    // Drops the actions not yet run, unrun, and those asked from now on, so that work
    // waiting for one learns it was not done; then waits for work still running.
    ~EventLoopRunner() override;

    void Run(const std::function<void()>& work, WhileWorking events) override;
    std::shared_ptr<StartedWork> Start(std::function<void()> work) override;
    void Wait(const StartedWork& started, WhileWorking events) override;
    void AfterHeldInput(std::function<void()> action) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A wait on the window's thread that holds the user's input; holds nest, each on the
    // stack of the wait it is.
    struct Hold {
        std::uint64_t begunAt;  // on the runner's clock
        const StartedWork* waitsFor;
        const Hold* outer;
    };
    struct HeldAction {
        // The work that asked for the action and when it was started; null and 0 for the
        // window thread's own actions, which wait for every hold.
        std::shared_ptr<const StartedWork> asker;
        std::uint64_t askerStartedAt;
        std::function<void()> action;
    };

    // Whether some work holds the user's input now.
    bool HoldsInput() const { return innermostHold_ != nullptr; }

    // Work waiting on its own thread for other work.
    struct OffThreadWait {
        const StartedWork* waiting;
        const StartedWork* waitsFor;
        OffThreadWait* next;
    };

    // Wait on a thread of work this runner runs: noted, for the holds that wait for it.
    void WaitOnWorkThread(const StartedWork& started);
    // Waits in the event loop until started is done; returns what an event handled
    // meanwhile let out.
    std::exception_ptr WaitInLoop(const StartedWork& started, bool hold);
    // On the window's thread: queues action behind the others and runs what may run.
    void Enqueue(HeldAction held);
    void RunHeldActions();
    // Queues the actions asked for by work a hold waits for whose events have not come.
    void TakeAskedOfWaitedWork();
    // Whether the holds on now let held run; with mutex_ locked.
    bool MayRun(const HeldAction& held) const;
    // Whether waiting cannot end before work does: it is that work, or work waiting for
    // it on its own thread; with mutex_ locked.
    bool WaitsFor(const StartedWork* waiting, const StartedWork* work) const;

    // Orders the starts of work and the beginnings of holds.
    std::atomic<std::uint64_t> clock_{0};
    const Hold* innermostHold_ = nullptr;
    std::deque<HeldAction> heldActions_;
    // Handed over between threads under a lock of ours rather than in queued calls, so
    // that the thread checker sees every access ordered:
    std::mutex mutex_;
    // actions asked for by work on its own thread, not yet taken by the window's thread;
    std::deque<HeldAction> asked_;
    // the waits of work on its own thread for other work, each on the waiting thread's
    // stack;
    OffThreadWait* offThreadWaits_ = nullptr;
    // set once the runner goes: actions asked from then on are dropped.
    bool going_ = false;
    // Set when work has begun to wait for other work on its own thread.
    std::atomic<bool> waitsChanged_{false};
    WorkThreads threads_;  // declared last: joined first
};
