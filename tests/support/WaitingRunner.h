#pragma once
// A window without a display: it runs the work on a thread of its own and, until that
// is done, calls whileWaiting on the calling thread every millisecond (at least once),
// where the real window handles its events. Actions asked for from the work's thread
// run there too, on the window's thread.
#include "WorkRunner.h"
#include "WorkThreads.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class WaitingRunner : public WorkRunner {
public:
    std::function<void(WhileWorking)> whileWaiting;
    // Called on the calling thread once a Run's work is done.
    std::function<void()> afterRun;

    void Run(const std::function<void()>& work, WhileWorking events) override
    {
        const std::shared_ptr<StartedWork> started = Start([&work] { work(); });
        Wait(*started, events);
        if (afterRun)
            afterRun();
        if (const std::exception_ptr failure = started->Failure())
            std::rethrow_exception(failure);
    }
    std::shared_ptr<StartedWork> Start(std::function<void()> work) override { return threads_.Start(std::move(work)); }
    void Wait(const StartedWork& started, WhileWorking events) override
    {
        do {
            if (whileWaiting)
                whileWaiting(events);
            RunAsked();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!started.Done());
    }
    void AfterHeldInput(std::function<void()> action) override
    {
        if (std::this_thread::get_id() == window_) {
            action();
            return;
        }
        const std::lock_guard lock(mutex_);
        asked_.push_back(std::move(action));
    }

private:
    void RunAsked()
    {
        std::deque<std::function<void()>> asked;
        {
            const std::lock_guard lock(mutex_);
            asked.swap(asked_);
        }
        for (auto& action : asked)
            action();
    }

    const std::thread::id window_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::deque<std::function<void()>> asked_;
    WorkThreads threads_;  // declared last: joined first
};
