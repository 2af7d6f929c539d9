#pragma once
// Long work (decoding, drawing a page, handing a job to the print system) runs off the
// window's thread, so the window keeps painting and answering the desktop meanwhile.
// How the window waits is the runner's business; what it lets through is the caller's.
#include <functional>

enum class WhileWorking {
    // The window paints and answers the desktop and assistive technology; the user's
    // input waits and is handled after the work, in the order it came.
    HoldUserInput,
    // The window handles every event, the user's input included.
    HandleAllEvents,
};

class WorkRunner {
public:
    virtual ~WorkRunner() = default;
    // Runs work and returns when it is done, passing on whatever it threw.
    virtual void Run(const std::function<void()>& work, WhileWorking events) = 0;
};

// Runs the work on the calling thread, for programs without a window.
class RunOnCallingThread final : public WorkRunner {
public:
    void Run(const std::function<void()>& work, WhileWorking) override { work(); }
};

// One runner on the calling thread for everyone who has no window.
WorkRunner& CallingThreadRunner();
