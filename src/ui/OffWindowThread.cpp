#include "OffWindowThread.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <system_error>

namespace {

bool OnWindowThread()
{
    const QCoreApplication* const application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread() && QAbstractEventDispatcher::instance();
}

}  // namespace

OffWindowThread::OffWindowThread()
{
    if (QCoreApplication* const application = QCoreApplication::instance())
        application->installEventFilter(this);
}

OffWindowThread::~OffWindowThread()
{
    if (QCoreApplication* const application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

std::shared_ptr<StartedWork> OffWindowThread::Start(std::function<void()> work)
{
    // The window's loop is woken when the work is done, so a wait for it ends at once.
    QAbstractEventDispatcher* const dispatcher =
        QCoreApplication::instance() ? QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())
                                     : nullptr;
    return threads_.Start(std::move(work), [dispatcher] {
        if (dispatcher)
            dispatcher->wakeUp();  // thread-safe
    });
}

void OffWindowThread::Run(const std::function<void()>& work, WhileWorking events)
{
    if (!OnWindowThread()) {
        work();
        return;
    }
    std::shared_ptr<StartedWork> started;
    try {
        started = Start([&work] { work(); });
    } catch (const std::system_error&) {
        work();
        return;
    }
    const std::exception_ptr handlerFailure = WaitInLoop(*started, events);
    if (const std::exception_ptr failure = started->Failure())
        std::rethrow_exception(failure);
    if (handlerFailure)
        std::rethrow_exception(handlerFailure);
}

void OffWindowThread::Wait(const StartedWork& started, WhileWorking events)
{
    if (!OnWindowThread()) {
        started.WaitUntilDone();
        return;
    }
    if (const std::exception_ptr handlerFailure = WaitInLoop(started, events))
        std::rethrow_exception(handlerFailure);
}

std::exception_ptr OffWindowThread::WaitInLoop(const StartedWork& started, WhileWorking events)
{
    // Inside a stretch that holds the user's input, a nested wait holds it too, whatever
    // it was asked for: held input is delivered only when the outermost hold is over.
    const bool hold = events == WhileWorking::HoldUserInput || HoldsInput();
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
    if (hold && --holdDepth_ == 0) {
        // Input held back is still queued: wake the loop the caller returns to, so that
        // it is handled at once rather than with the next event; the actions held back
        // follow from that loop.
        QAbstractEventDispatcher::instance()->wakeUp();
        if (!heldActions_.empty())
            QMetaObject::invokeMethod(this, &OffWindowThread::RunHeldActions, Qt::QueuedConnection);
    }
    return handlerFailure;
}

void OffWindowThread::AfterHeldInput(std::function<void()> action)
{
    if (!OnWindowThread()) {
        QMetaObject::invokeMethod(this, [this, action = std::move(action)]() mutable { AfterHeldInput(std::move(action)); },
                                  Qt::QueuedConnection);
        return;
    }
    // Behind those already waiting, even when the hold just ended: they came first.
    if (HoldsInput() || !heldActions_.empty()) {
        heldActions_.push_back(std::move(action));
        return;
    }
    action();
}

void OffWindowThread::RunHeldActions()
{
    // An action may start work that holds input again: the rest waits for that too.
    while (!HoldsInput() && !heldActions_.empty()) {
        std::function<void()> action = std::move(heldActions_.front());
        heldActions_.pop_front();
        action();
    }
}

bool OffWindowThread::eventFilter(QObject* watched, QEvent* event)
{
    // A button pressed by assistive technology clicks itself on a timer a moment later;
    // while input is held that click waits: the timer fires again after the hold.
    if (HoldsInput() && event->type() == QEvent::Timer && qobject_cast<QAbstractButton*>(watched))
        return true;
    return QObject::eventFilter(watched, event);
}
