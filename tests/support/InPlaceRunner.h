#pragma once
// Long work in place, on the calling thread, for tests without a window.
#include "WorkRunner.h"

inline WorkRunner& InPlaceRunner()
{
    static RunOnCallingThread runner;
    return runner;
}
