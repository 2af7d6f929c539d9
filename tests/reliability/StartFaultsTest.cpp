// Starting work on a thread of its own when memory runs out at any allocation on the way:
// the start fails with std::bad_alloc and leaves no thread behind unowned (a running
// thread whose handle is dropped ends the program), and the work is not run.
#include "AllocationFaults.h"
#include "WorkThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

namespace {

TEST(StartFaults, AStartThatRunsOutOfMemoryAnywhereThrowsAndStartsNothing)
{
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "a start takes no more allocations than that";
        std::atomic<bool> ran{false};
        bool refused = false;
        WorkThreads threads;
        {
            const FailNthAllocation fail(n);
            try {
                threads.Start([&] { ran = true; })->WaitUntilDone();
            } catch (const std::bad_alloc&) {
            }
            refused = fail.Refused();
        }
        if (!refused) {
            EXPECT_TRUE(ran);
            break;
        }
        EXPECT_FALSE(ran) << "allocation " << n;
    }
}

}  // namespace
