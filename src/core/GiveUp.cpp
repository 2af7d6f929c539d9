/*
 * Keeps a per-thread pointer to a stop flag: nested scopes swap and restore it, and StopIfGivenUp
 * throws once the flag reads true.
 */
#include "GiveUp.h"

namespace {
thread_local const std::atomic<bool>* giveUpFlag = nullptr;
}

GiveUpScope::GiveUpScope(const std::atomic<bool>* flag) noexcept : outer_(giveUpFlag)
{
    giveUpFlag = flag;
}

GiveUpScope::~GiveUpScope()
{
    giveUpFlag = outer_;
}

const std::atomic<bool>* GiveUpFlag() noexcept
{
    return giveUpFlag;
}

bool GivenUp() noexcept
{
    return giveUpFlag && giveUpFlag->load(std::memory_order_relaxed);
}

void StopIfGivenUp()
{
    if (GivenUp())
        throw WorkGivenUp();
}
