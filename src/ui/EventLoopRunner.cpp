#include "EventLoopRunner.h"

#include "AssistivePress.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <system_error>
#include <utility>

namespace {

bool OnWindowThread()
{
    const QCoreApplication* const application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread() && QAbstractEventDispatcher::instance();
}

// On a work's own thread: when, on its runner's clock, the work was started.
thread_local std::uint64_t workStartedAt = 0;

// Posted to the runner when work has asked for an action from its own thread.
QEvent::Type AskedEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

EventLoopRunner::EventLoopRunner()
{
    if (QCoreApplication* const application = QCoreApplication::instance())
        application->installEventFilter(this);
}

EventLoopRunner::~EventLoopRunner()
{
    if (QCoreApplication* const application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // No action runs from now on. Work may be waiting for one it asked for (a login):
    // dropping it tells the work so, and only then can its thread be joined. Dropped
    // here, outside the lock, as the body ends, before the threads are joined.
    std::deque<HeldAction> asked;
    {
        const std::lock_guard lock(mutex_);
        going_ = true;
        asked.swap(asked_);
    }
    std::deque<HeldAction> held;
    held.swap(heldActions_);
}

std::shared_ptr<StartedWork> EventLoopRunner::Start(std::function<void()> work)
{
    // The window's loop is woken when the work is done, so a wait for it ends at once.
    QAbstractEventDispatcher* const dispatcher =
        QCoreApplication::instance() ? QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())
                                     : nullptr;
    const std::uint64_t startedAt = ++clock_;
    return threads_.Start(
        [work = std::move(work), startedAt] {
            workStartedAt = startedAt;
            work();
        },
        [dispatcher] {
            if (dispatcher)
                dispatcher->wakeUp();  // thread-safe
        });
}

void EventLoopRunner::Run(const std::function<void()>& work, WhileWorking events)
{
    if (!OnWindowThread()) {
        work();
        return;
    }
    // Inside a stretch that holds the user's input, a nested wait holds it too, whatever
    // it was asked for: held input is delivered only when the outermost hold is over.
    const bool hold = events == WhileWorking::HoldUserInput || HoldsInput();
    std::shared_ptr<StartedWork> started;
    try {
        started = Start([&work] { work(); });
    } catch (const std::system_error&) {
        work();
        return;
    }
    const std::exception_ptr handlerFailure = WaitInLoop(*started, hold);
    if (const std::exception_ptr failure = started->Failure())
        std::rethrow_exception(failure);
    if (handlerFailure)
        std::rethrow_exception(handlerFailure);
}

void EventLoopRunner::Wait(const StartedWork& started, WhileWorking events)
{
    if (!OnWindowThread()) {
        WaitOnWorkThread(started);
        return;
    }
    if (const std::exception_ptr handlerFailure =
            WaitInLoop(started, events == WhileWorking::HoldUserInput || HoldsInput()))
        std::rethrow_exception(handlerFailure);
}

void EventLoopRunner::WaitOnWorkThread(const StartedWork& started)
{
    const std::shared_ptr<const StartedWork> self = WorkThreads::Current();
    if (!self) {
        started.WaitUntilDone();
        return;
    }
    // Meanwhile a hold that waits for this work waits for started too: the actions
    // started asks for run during it. Noted on this thread's stack, so that nothing can
    // fail here.
    OffThreadWait wait{self.get(), &started, nullptr};
    {
        const std::lock_guard lock(mutex_);
        wait.next = offThreadWaits_;
        offThreadWaits_ = &wait;
    }
    // Some of them may be waiting already: the window's thread looks at them anew.
    waitsChanged_ = true;
    if (QCoreApplication* const application = QCoreApplication::instance())
        if (QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance(application->thread()))
            dispatcher->wakeUp();  // thread-safe
    started.WaitUntilDone();
    const std::lock_guard lock(mutex_);
    OffThreadWait** link = &offThreadWaits_;
    while (*link != &wait)
        link = &(*link)->next;
    *link = wait.next;
}

std::exception_ptr EventLoopRunner::WaitInLoop(const StartedWork& started, bool hold)
{
    QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
    const Hold held{++clock_, &started, innermostHold_};
    if (hold) {
        flags |= QEventLoop::ExcludeUserInputEvents;
        innermostHold_ = &held;
    }
    // Actions already asked for by the work waited for (or by work it waits for) run
    // now, first; so they do whenever work starts waiting for other work on its thread.
    bool lookAtActions = hold;
    // Nothing thrown by an event handled here may leave before the work is done: it
    // works on the caller's data.
    std::exception_ptr handlerFailure;
    while (!started.Done()) {
        try {
            if (std::exchange(lookAtActions, false) | waitsChanged_.exchange(false)) {
                TakeAskedOfWaitedWork();
                RunHeldActions();
            }
            QCoreApplication::processEvents(flags);
        } catch (...) {
            if (!handlerFailure)
                handlerFailure = std::current_exception();
        }
    }
    if (hold) {
        innermostHold_ = held.outer;
        // Input held back is still queued: wake the loop the caller returns to, so that
        // it is handled at once rather than with the next event; the actions that may
        // run now follow from that loop.
        if (!HoldsInput())
            QAbstractEventDispatcher::instance()->wakeUp();
        if (!heldActions_.empty())
            QMetaObject::invokeMethod(this, &EventLoopRunner::RunHeldActions, Qt::QueuedConnection);
    }
    return handlerFailure;
}

void EventLoopRunner::AfterHeldInput(std::function<void()> action)
{
    if (OnWindowThread()) {
        Enqueue({nullptr, 0, std::move(action)});
        return;
    }
    // Asked by work on its own thread: the holds it started within need not end first.
    HeldAction asked{WorkThreads::Current(), workStartedAt, std::move(action)};
    {
        const std::lock_guard lock(mutex_);
        // Once the runner goes, the action is dropped unrun (below, outside the lock).
        if (going_)
            return;
        asked_.push_back(std::move(asked));
    }
    QCoreApplication::postEvent(this, new QEvent(AskedEventType()));
}

bool EventLoopRunner::event(QEvent* event)
{
    if (event->type() != AskedEventType())
        return QObject::event(event);
    // One event for each action asked for, posted as it was asked: each takes its own,
    // so the action comes in its place among the other events posted meanwhile.
    // One taken before its event came (by a hold waiting for its work) leaves its place
    // empty.
    std::optional<HeldAction> asked;
    {
        const std::lock_guard lock(mutex_);
        if (!asked_.empty()) {
            if (asked_.front().action)
                asked.emplace(std::move(asked_.front()));
            asked_.pop_front();
        }
    }
    if (asked)
        Enqueue(std::move(*asked));
    return true;
}

void EventLoopRunner::TakeAskedOfWaitedWork()
{
    // Their events may not come in time: Qt's GLib dispatcher hands out an event posted
    // before the one whose handler began this wait only once that handler returns,
    // which waits for this work, which waits for the action.
    const std::lock_guard lock(mutex_);
    for (HeldAction& asked : asked_) {
        if (!asked.action || !asked.asker || !MayRun(asked))
            continue;
        bool waitedFor = false;
        for (const Hold* hold = innermostHold_; hold && !waitedFor; hold = hold->outer)
            waitedFor = WaitsFor(hold->waitsFor, asked.asker.get());
        if (waitedFor) {
            heldActions_.push_back(std::move(asked));
            asked.action = nullptr;
        }
    }
}

void EventLoopRunner::Enqueue(HeldAction held)
{
    // Behind those already waiting: they came first.
    heldActions_.push_back(std::move(held));
    RunHeldActions();
}

void EventLoopRunner::RunHeldActions()
{
    // In the order they came, each as soon as the holds on allow it. An action may start
    // work that holds input again, or ask for more: the queue is looked at anew each time.
    for (;;) {
        std::function<void()> action;
        {
            const std::lock_guard lock(mutex_);
            const auto next = std::find_if(heldActions_.begin(), heldActions_.end(),
                                           [this](const HeldAction& held) { return MayRun(held); });
            if (next == heldActions_.end())
                return;
            action = std::move(next->action);
            heldActions_.erase(next);
        }
        action();
    }
}

bool EventLoopRunner::MayRun(const HeldAction& held) const
{
    // From the innermost hold out: one begun after the asking work keeps the action
    // back, unless it cannot end before that work does; nor then can the holds it is
    // nested in.
    for (const Hold* hold = innermostHold_; hold; hold = hold->outer) {
        if (held.asker && WaitsFor(hold->waitsFor, held.asker.get()))
            return true;
        if (hold->begunAt > held.askerStartedAt)
            return false;
    }
    return true;
}

bool EventLoopRunner::WaitsFor(const StartedWork* waiting, const StartedWork* work) const
{
    // Along the waits of work for work; each work waits for one at a time, and the
    // chain is no longer than the waits noted.
    std::size_t steps = 0;
    for (const OffThreadWait* wait = offThreadWaits_; wait; wait = wait->next)
        ++steps;
    for (; waiting; --steps) {
        if (waiting == work)
            return true;
        if (steps == 0)
            return false;
        const OffThreadWait* wait = offThreadWaits_;
        while (wait && wait->waiting != waiting)
            wait = wait->next;
        waiting = wait ? wait->waitsFor : nullptr;
    }
    return false;
}

bool EventLoopRunner::eventFilter(QObject* watched, QEvent* event)
{
    // A button pressed by assistive technology clicks itself on a timer a moment later;
    // while input is held that click waits: the timer fires again after the hold. Not
    // so in a dialog: one opened during the hold (a login, an error box) is answered
    // inside it, and the hold can end only once it is.
    if (HoldsInput() && event->type() == QEvent::Timer) {
        const QObject* pressed = qobject_cast<AssistivePress*>(watched) ? watched->parent() : watched;
        const auto* button = qobject_cast<const QAbstractButton*>(pressed);
        if (button && !qobject_cast<QDialog*>(button->window()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
