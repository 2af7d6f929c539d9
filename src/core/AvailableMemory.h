#pragma once
// How much memory this process can still take before the system refuses it or kills it.
#include <cstdint>
#include <filesystem>

// The smallest of:
// - the system's available memory (MemAvailable of /proc/meminfo; without it, the free
//   pages the C library reports);
// - the room left under every memory limit on the way from the process's cgroup up to
//   the hierarchy's root: cgroup v2 (memory.max - memory.current under /sys/fs/cgroup)
//   and cgroup v1 (memory.limit_in_bytes - memory.usage_in_bytes under
//   /sys/fs/cgroup/memory); "max", a missing file or a v1 limit of 2^62 and more is
//   no limit;
// - what the address-space limit (RLIMIT_AS) leaves beside the address space in use
//   (/proc/self/statm).
// The files are read below root, so that another tree can stand in for / .
std::uint64_t AvailableMemoryBytes(const std::filesystem::path& root = "/");
