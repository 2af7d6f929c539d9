#pragma once
// Band threads: one step of work (decoding an image in bands, packing and deflating a
// page's image) spread over the machine's cores. Each call starts its band threads
// itself and joins them before it returns, so none outlives the step, and the step
// runs wherever it is called: on the runner's work thread (WorkRunner.h) in the
// program. These are the only threads not started through the runner.
#include <cstddef>
#include <cstdint>
#include <functional>

// The cores this process may run on (its CPU affinity; at least 1).
unsigned UsableCores();

// Runs task(0) .. task(count - 1) side by side: 1.. on threads of their own, 0 on the
// calling thread; all on the calling thread, one after the other, when no thread can
// be had. The tasks' threads are given up with the calling thread's work. Returns when every task has ended, then rethrows the first exception one
// of them threw.
void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& task);

// Runs task(0) .. task(count - 1) on at most `workers` threads, the calling thread one
// of them. Each worker takes the next task as it finishes one, so a task that takes
// longer, or a core that other programs keep busy, holds up only its own share.
// After a task throws no further task is begun; the first exception is rethrown once
// the others have ended. Work given up (GiveUp.h) begins no further task either: it
// ends with WorkGivenUp.
void ShareOut(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& task);

// Work shared out is cut into about this many pieces per thread: enough that the
// threads end close together when one piece or one core is slower than the others.
constexpr unsigned kPiecesPerThread = 4;

// Cuts [0, total) into `runs` runs of nearly equal length, in order, and runs
// task(first, end) for each through ShareOut.
void ShareOutRuns(std::uint64_t total, std::size_t runs, unsigned workers,
                  const std::function<void(std::uint64_t first, std::uint64_t end)>& task);
