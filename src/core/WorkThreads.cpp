#include "WorkThreads.h"

void StartedWork::WaitUntilDone() const
{
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_.load(); });
}

void StartedWork::Finish(std::exception_ptr failure)
{
    {
        // Set under the mutex, or a waiter could miss the notify between its check and its sleep.
        const std::lock_guard lock(mutex_);
        failure_ = std::move(failure);
        done_.store(true);
    }
    finished_.notify_all();
}

namespace {

// The work of this thread, while it runs.
thread_local std::shared_ptr<const StartedWork> currentWork;

}  // namespace

WorkThreads::~WorkThreads()
{
    // Work may start more work until the last thread is joined: each round takes the
    // threads started so far and joins them outside the lock.
    for (;;) {
        std::list<Running> joining;
        {
            const std::lock_guard lock(mutex_);
            joining.splice(joining.end(), running_);
        }
        if (joining.empty())
            return;
        for (Running& running : joining)
            running.thread.join();
    }
}

std::shared_ptr<StartedWork> WorkThreads::Start(std::function<void()> work, std::function<void()> whenDone)
{
    const std::lock_guard lock(mutex_);
    JoinFinished();
    auto started = std::make_shared<StartedWork>();
    // The slot first: once the thread runs, nothing may fail before it is kept.
    Running& slot = running_.emplace_back();
    slot.started = started;
    try {
        slot.thread = std::thread([started, work = std::move(work), whenDone = std::move(whenDone)]() mutable {
            std::exception_ptr failure;
            currentWork = started;
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // Whatever the work holds goes here, on this thread, before anyone is told.
            work = nullptr;
            currentWork = nullptr;
            started->Finish(std::move(failure));
            if (whenDone)
                whenDone();
        });
    } catch (...) {
        running_.pop_back();
        throw;
    }
    return started;
}

std::shared_ptr<const StartedWork> WorkThreads::Current()
{
    return currentWork;
}

void WorkThreads::JoinFinished()
{
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->started->Done()) {
            // Done is set before whenDone runs, so this may still wait for whenDone.
            it->thread.join();
            it = running_.erase(it);
        } else {
            ++it;
        }
    }
}
