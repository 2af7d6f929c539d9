/*
 * Runs work on the calling thread at once, except in Start, which hands it to threads_.
 */
#include "OwnThreadsRunner.h"

void OwnThreadsRunner::Run(const std::function<void()>& work, WhileWorking)
{
    // Whatever work throws reaches the caller directly.
    work();
}

std::shared_ptr<StartedWork> OwnThreadsRunner::Start(std::function<void()> work)
{
    return threads_.Start(std::move(work));
}

void OwnThreadsRunner::Wait(const StartedWork& started, WhileWorking)
{
    started.WaitUntilDone();
}

void OwnThreadsRunner::AfterHeldInput(std::function<void()> action)
{
    action();
}
