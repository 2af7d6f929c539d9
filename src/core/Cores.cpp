/*
 * Spreads work over threads. ShareOutRuns cuts a range into runs, ShareOut lets workers draw
 * indices from a shared counter, and RunSideBySide starts the threads and waits for them. The
 * caller's give-up flag is carried into each band, and an exception reaches the caller only after
 * all bands have ended.
 */
#include "Cores.h"

#include "GiveUp.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <system_error>
#include <vector>

unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
    return 1;
}

void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& task)
{
    // The band threads belong to the caller's work: given up, it stops on all of them.
    const std::atomic<bool>* const giveUp = GiveUpFlag();
    const auto band = [&task, giveUp](std::size_t i) {
        const GiveUpScope scope(giveUp);
        task(i);
    };
    std::vector<std::future<void>> others;
    for (std::size_t i = 1; i < count; ++i) {
        try {
            others.push_back(std::async(std::launch::async, band, i));
        } catch (const std::system_error&) {
            // A deferred band starts only at get() below, so it runs on the calling thread after
            // task(0).
            others.push_back(std::async(std::launch::deferred, band, i));
        }
    }
    std::exception_ptr failure;
    if (count > 0) {
        try {
            task(0);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    for (std::future<void>& other : others) {
        try {
            other.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ShareOut(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& task)
{
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const std::size_t threads = std::min<std::size_t>(std::max(workers, 1u), count);
    RunSideBySide(threads, [&](std::size_t) {
        // Each index is drawn once; after a failure the other workers finish their current task
        // and start no further one.
        for (std::size_t i = next++; i < count && !failed; i = next++) {
            try {
                StopIfGivenUp();
                task(i);
            } catch (...) {
                failed = true;
                throw;
            }
        }
    });
}

void ShareOutRuns(std::uint64_t total, std::size_t runs, unsigned workers,
                  const std::function<void(std::uint64_t first, std::uint64_t end)>& task)
{
    // Neighbouring runs share their boundary, so nothing is skipped or doubled: total 10 in 3 runs
    // gives 0-3, 3-6 and 6-10, ends excluded. total * runs must fit in 64 bits.
    ShareOut(runs, workers, [&](std::size_t run) { task(total * run / runs, total * (run + 1) / runs); });
}
