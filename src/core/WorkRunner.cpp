/*
 * Hands out one shared runner without state, built on first use.
 */
#include "WorkRunner.h"

WorkRunner& CallingThreadRunner()
{
    static RunOnCallingThread runner;
    return runner;
}
