#pragma once
// The threads work runs on, owned in one place: each is joined before its owner goes.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// Work started on a thread of its own; shared by whoever started it and the thread.
class StartedWork {
public:
    bool Done() const { return done_.load(); }
    // Blocks the calling thread until the work is done.
    void WaitUntilDone() const;
    // What the work threw, once it is done; null when it ended normally.
    std::exception_ptr Failure() const { return Done() ? failure_ : nullptr; }

private:
    friend class WorkThreads;
    void Finish(std::exception_ptr failure);

    std::exception_ptr failure_;
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
};

class WorkThreads {
public:
    WorkThreads() = default;
    // Waits for every thread still running, those that work starts meanwhile too.
    ~WorkThreads();
    WorkThreads(const WorkThreads&) = delete;
    WorkThreads& operator=(const WorkThreads&) = delete;

    // Starts work on a new thread and returns at once; when the work is done (what it
    // threw kept in the handle), whenDone runs on that thread. Throws
    // std::system_error when no thread can be had.
    std::shared_ptr<StartedWork> Start(std::function<void()> work, std::function<void()> whenDone = {});
    // The work running on the calling thread when that is a thread started here (by any
    // owner), while the work runs; null on every other thread.
    static std::shared_ptr<const StartedWork> Current();

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<StartedWork> started;
    };
    // Joins the threads whose work is done.
    void JoinFinished();

    std::mutex mutex_;  // work may be started from any thread
    std::list<Running> running_;
};
