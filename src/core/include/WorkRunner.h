#pragma once
// Long work (decoding, drawing a page, handing a job to the print system) runs off the
// window's thread, so the window keeps painting and answering the desktop meanwhile.
// That work leaves the window's thread in one place, the program's one runner, which
// each object that needs one gets through its constructor. Inside such work a single
// step may be spread over the cores on band threads (Cores.h), which the step starts
// and joins before it returns. How the window waits is the runner's business; what it
// lets through is the caller's.
#include <functional>
#include <memory>

class StartedWork;  // WorkThreads.h

enum class WhileWorking {
    // The window paints and answers the desktop and assistive technology; what the user
    // causes (input, a screen reader's actions, and whatever they start) waits and is
    // handled after the work, in the order it came, as a busy window's queued input is.
    HoldUserInput,
    // The window handles every event, the user's input included — unless an outer
    // stretch of work holds it: then it stays held.
    HandleAllEvents,
};

class WorkRunner {
public:
    virtual ~WorkRunner() = default;
    // Runs work and returns when it is done, passing on whatever it threw. Should an
    // event handled meanwhile let an exception out (none of the window's handlers
    // does), that is passed on after the work is done, unless the work threw.
    virtual void Run(const std::function<void()>& work, WhileWorking events) = 0;
    // Starts work on a thread of its own and returns at once. What it throws is kept
    // in the handle, never passed on by itself.
    virtual std::shared_ptr<StartedWork> Start(std::function<void()> work) = 0;
    // Waits for work started before, with the window as Run keeps it.
    virtual void Wait(const StartedWork& started, WhileWorking events) = 0;
    // Runs action on the window's thread once no work holds the user's input: at once
    // when none does, otherwise right after the held stretch, in the order they came.
    // Asked from the thread of work this runner runs, it waits only for holds that
    // began after that work and returns at once; whatever waits for that work (directly
    // or through other work) has it run meanwhile. An action the runner never gets to
    // run, as it goes first, is destroyed unrun: work waiting for it learns so from that.
    virtual void AfterHeldInput(std::function<void()> action) = 0;
};
