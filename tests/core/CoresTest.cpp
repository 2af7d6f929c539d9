/*
 * Runs small counting tasks through ShareOut to pin how often they run, on how many threads, and
 * how the call ends when one fails or the work is given up. The tasks may run at the same time, so
 * they report through atomics or under a lock, and the totals are read only once ShareOut has
 * returned or thrown. For giving up, a GiveUpScope on the calling thread holds a flag that a task
 * sets and GivenUp() reads.
 */
#include "Cores.h"
#include "GiveUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct ShareCase {
    std::size_t tasks;
    unsigned workers;
};

TEST(ShareOut, EveryTaskRunsOnceOnNoMoreThreadsThanAsked)
{
    // The edge cases are no tasks at all, more workers than tasks, and zero workers, which must
    // still run all three tasks on one thread.
    for (const ShareCase c : {ShareCase{0, 2}, ShareCase{1, 4}, ShareCase{7, 1}, ShareCase{9, 3}, ShareCase{40, 2},
                              ShareCase{3, 0}}) {
        std::vector<std::atomic<int>> runs(c.tasks);
        std::atomic<int> running{0};
        std::atomic<int> mostAtOnce{0};
        std::mutex lock;
        std::vector<std::thread::id> threads;
        ShareOut(c.tasks, c.workers, [&](std::size_t i) {
            const int now = ++running;
            int seen = mostAtOnce;
            // Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop
            // ends as soon as another thread has stored a number at least as high.
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            {
                const std::lock_guard<std::mutex> guard(lock);
                threads.push_back(std::this_thread::get_id());
            }
            // Keeps each task going long enough to overlap with others. Otherwise too many threads
            // at once could pass unnoticed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++runs[i];
            --running;
        });
        for (std::size_t i = 0; i < c.tasks; ++i)
            EXPECT_EQ(runs[i], 1) << "task " << i << " of " << c.tasks << " on " << c.workers;
        EXPECT_LE(mostAtOnce, int(std::max(c.workers, 1u))) << c.tasks << " on " << c.workers;
        std::sort(threads.begin(), threads.end());
        // unique drops only neighbouring duplicates, hence the sort before it. What remains is one
        // id per thread used.
        threads.erase(std::unique(threads.begin(), threads.end()), threads.end());
        EXPECT_LE(threads.size(), std::max<std::size_t>(c.workers, 1)) << c.tasks << " on " << c.workers;
    }
}

TEST(ShareOut, AfterAFailureNoTaskBeginsAndTheErrorComesBack)
{
    std::atomic<int> begun{0};
    EXPECT_THROW(ShareOut(100, 1,
                          [&](std::size_t i) {
                              ++begun;
                              if (i == 3)
                                  throw std::runtime_error("band failed");
                          }),
                 std::runtime_error);
    // With one worker the tasks run in order: 0, 1, 2 and the failing 3 have begun, and 4 must
    // not.
    EXPECT_EQ(begun, 4);
}

// Work given up on the calling thread is given up on its band threads too: no task
// begins after it, and the step ends with WorkGivenUp.
TEST(ShareOut, WorkGivenUpBeginsNoFurtherTaskOnAnyThread)
{
    // Declared before the scope, so it outlives the scope that points to it.
    std::atomic<bool> flag{false};
    const GiveUpScope scope(&flag);
    std::atomic<int> begun{0};
    std::atomic<int> sawItOnABand{0};
    EXPECT_THROW(ShareOut(1000, 4,
                          [&](std::size_t i) {
                              ++begun;
                              if (i == 10)
                                  flag = true;
                              if (GivenUp())
                                  ++sawItOnABand;
                          }),
                 WorkGivenUp);
    // The tasks already begun on the other threads when the flag was set end; none after.
    EXPECT_LT(begun, 20);
    // Task 10 asks right after setting the flag, so it counts itself as long as the flag reaches
    // the thread it runs on.
    EXPECT_GE(sawItOnABand, 1);
}

// Without a flag, or with one that is not set, nothing is given up.
TEST(ShareOut, WorkNotGivenUpRunsEveryTask)
{
    std::atomic<bool> flag{false};
    const GiveUpScope scope(&flag);
    std::atomic<int> begun{0};
    ShareOut(100, 4, [&](std::size_t) { ++begun; });
    EXPECT_EQ(begun, 100);
    EXPECT_FALSE(GivenUp());
}

}  // namespace
