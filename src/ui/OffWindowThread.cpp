#include "OffWindowThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

void OffWindowThread::Run(const std::function<void()>& work, WhileWorking events)
{
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            done.store(true);
            dispatcher->wakeUp();  // thread-safe; ends the wait below
        });
    } catch (const std::system_error&) {
        work();
        return;
    }
    QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
    if (events == WhileWorking::HoldUserInput)
        flags |= QEventLoop::ExcludeUserInputEvents;
    // Nothing thrown by an event handled here may leave before the worker is joined:
    // it works on the caller's data.
    std::exception_ptr handlerFailure;
    while (!done.load()) {
        try {
            QCoreApplication::processEvents(flags);
        } catch (...) {
            if (!handlerFailure)
                handlerFailure = std::current_exception();
        }
    }
    worker.join();
    // Input held back is still queued: wake the loop the caller returns to, so that it
    // is handled at once rather than with the next event.
    if (events == WhileWorking::HoldUserInput)
        dispatcher->wakeUp();
    if (failure)
        std::rethrow_exception(failure);
    if (handlerFailure)
        std::rethrow_exception(handlerFailure);
}
