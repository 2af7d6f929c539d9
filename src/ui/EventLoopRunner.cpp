#include "EventLoopRunner.h"

#include "AssistivePress.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <optional>
#include <system_error>

namespace {

bool OnWindowThread()
{
    const QCoreApplication* const application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread() && QAbstractEventDispatcher::instance();
}

// On a work's own thread: how many holds were on, its own included, when it started.
thread_local int holdsAtStart = 0;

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
}

std::shared_ptr<StartedWork> EventLoopRunner::Start(std::function<void()> work)
{
    return StartAt(std::move(work), OnWindowThread() ? holdDepth_ : 0);
}

std::shared_ptr<StartedWork> EventLoopRunner::StartAt(std::function<void()> work, int depth)
{
    // The window's loop is woken when the work is done, so a wait for it ends at once.
    QAbstractEventDispatcher* const dispatcher =
        QCoreApplication::instance() ? QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())
                                     : nullptr;
    return threads_.Start(
        [work = std::move(work), depth] {
            holdsAtStart = depth;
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
        started = StartAt([&work] { work(); }, holdDepth_ + (hold ? 1 : 0));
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
        started.WaitUntilDone();
        return;
    }
    if (const std::exception_ptr handlerFailure =
            WaitInLoop(started, events == WhileWorking::HoldUserInput || HoldsInput()))
        std::rethrow_exception(handlerFailure);
}

std::exception_ptr EventLoopRunner::WaitInLoop(const StartedWork& started, bool hold)
{
    QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
    if (hold) {
        flags |= QEventLoop::ExcludeUserInputEvents;
        ++holdDepth_;
    }
    // Nothing thrown by an event handled here may leave before the work is done: it
    // works on the caller's data.
    std::exception_ptr handlerFailure;
    while (!started.Done()) {
        try {
            QCoreApplication::processEvents(flags);
        } catch (...) {
            if (!handlerFailure)
                handlerFailure = std::current_exception();
        }
    }
    if (hold) {
        --holdDepth_;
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
        Enqueue(0, std::move(action));
        return;
    }
    // Asked by work on its own thread: the holds it started within need not end first.
    {
        const std::lock_guard lock(askedMutex_);
        asked_.push_back({holdsAtStart, std::move(action)});
    }
    QCoreApplication::postEvent(this, new QEvent(AskedEventType()));
}

bool EventLoopRunner::event(QEvent* event)
{
    if (event->type() != AskedEventType())
        return QObject::event(event);
    // One event for each action asked for, posted as it was asked: each takes its own,
    // so the action comes in its place among the other events posted meanwhile.
    std::optional<HeldAction> asked;
    {
        const std::lock_guard lock(askedMutex_);
        if (!asked_.empty()) {
            asked.emplace(std::move(asked_.front()));
            asked_.pop_front();
        }
    }
    if (asked)
        Enqueue(asked->depth, std::move(asked->action));
    return true;
}

void EventLoopRunner::Enqueue(int depth, std::function<void()> action)
{
    // Behind those already waiting: they came first.
    heldActions_.push_back({depth, std::move(action)});
    RunHeldActions();
}

void EventLoopRunner::RunHeldActions()
{
    // In the order they came, each as soon as the holds on allow it. An action may start
    // work that holds input again, or ask for more: the queue is looked at anew each time.
    for (;;) {
        const auto next = std::find_if(heldActions_.begin(), heldActions_.end(),
                                       [this](const HeldAction& held) { return holdDepth_ <= held.depth; });
        if (next == heldActions_.end())
            return;
        std::function<void()> action = std::move(next->action);
        heldActions_.erase(next);
        action();
    }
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
