#include "WorkThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace {

// Tells, as it goes, that the owner declared before it goes next.
struct GoingNext {
    std::promise<void>& going;
    ~GoingNext() { going.set_value(); }
};

// Work that starts more work while its owner goes, just as another thread's work ends:
// every thread is joined once, the late ones too (ThreadSanitizer, in the threaded run,
// sees the owner's threads looked at under its lock throughout).
TEST(WorkThreads, WorkStartedWhileTheOwnerGoesIsJoinedToo)
{
    std::atomic<int> ran{0};
    std::promise<void> going;
    const std::shared_future<void> ownerGoing = going.get_future().share();
    std::promise<std::shared_ptr<StartedWork>> first;
    {
        WorkThreads threads;
        const GoingNext signal{going};
        first.set_value(threads.Start([ownerGoing] { ownerGoing.wait(); }));
        threads.Start([&, ended = first.get_future().share()] {
            ended.get()->WaitUntilDone();
            for (int i = 0; i < 20; ++i)
                threads.Start([&] { ++ran; });
        });
    }
    EXPECT_EQ(ran, 20);
}

}  // namespace
