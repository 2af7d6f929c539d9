#pragma once
// A runner without a window, for programs and tests without one and for work that
// already runs off the window's thread (a page drawn ahead): it runs work in place, on
// the calling thread, and blocks that thread while it waits; work started alongside
// runs on threads it starts itself and joins when it goes. Nothing is held back, as
// there is no user input to hold.
#include "WorkRunner.h"
#include "WorkThreads.h"

class OwnThreadsRunner final : public WorkRunner {
public:
    void Run(const std::function<void()>& work, WhileWorking events) override;
    std::shared_ptr<StartedWork> Start(std::function<void()> work) override;
    void Wait(const StartedWork& started, WhileWorking events) override;
    void AfterHeldInput(std::function<void()> action) override;

private:
    WorkThreads threads_;  // joined on destruction
};
