#pragma once
// Using the machine's cores.
#include <cstddef>
#include <functional>

// The cores this process may run on (its CPU affinity; at least 1).
unsigned UsableCores();

// Runs task(0) .. task(count - 1) side by side: 1.. on threads of their own, 0 on the
// calling thread; all on the calling thread, one after the other, when no thread can
// be had. Returns when every task has ended, then rethrows the first exception one
// of them threw.
void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& task);
