#pragma once
// A window without a display: it runs the work on a thread of its own and, until that
// is done, calls whileWaiting on the calling thread every millisecond (at least once),
// where the real window handles its events.
#include "WorkRunner.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>

class WaitingRunner : public WorkRunner {
public:
    std::function<void(WhileWorking)> whileWaiting;

    void Run(const std::function<void()>& work, WhileWorking events) override
    {
        std::exception_ptr failure;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            done.store(true);
        });
        do {
            if (whileWaiting)
                whileWaiting(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!done.load());
        worker.join();
        if (failure)
            std::rethrow_exception(failure);
    }
    std::shared_ptr<StartedWork> Start(std::function<void()> work) override { return threads_.Start(std::move(work)); }
    void Wait(const StartedWork& started, WhileWorking events) override
    {
        do {
            if (whileWaiting)
                whileWaiting(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!started.Done());
    }
    void AfterHeldInput(std::function<void()> action) override { action(); }

private:
    WorkThreads threads_;
};
