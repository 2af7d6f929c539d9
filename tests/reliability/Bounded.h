#pragma once
// Runs a piece of the program in a child process of its own, under a time bound and
// with its memory measured: a case that hangs is killed at the bound instead of hanging
// the suite, one that crashes takes only the child with it, and the child's peak
// resident memory shows what the case cost.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Sizes in the reliability tests are written in mebibytes.
inline constexpr std::uint64_t MiB = 1ull << 20;

// True when built with AddressSanitizer (its shadow memory rules out address-space
// limits, and its allocator keeps freed blocks for a while).
#if defined(__SANITIZE_ADDRESS__)
#define KORVADEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVADEL_ASAN 1
#endif
#endif
#ifndef KORVADEL_ASAN
#define KORVADEL_ASAN 0
#endif

struct BoundedOutcome {
    bool inTime = false;              // the child ended on its own within the bound
    int status = 0;                   // its wait status
    std::string report;               // what the body returned ("" when it did not return)
    std::uint64_t peakGrowthBytes = 0;  // peak resident memory of the child above its start
    std::chrono::milliseconds elapsed{0};

    bool Returned() const;  // ended within the bound, exit code 0, body returned
    std::string Describe() const;  // for failure messages
};

struct ChildLimits {
    // Without AddressSanitizer: the child's address space may grow by at most this
    // much, so a runaway allocation fails in the child instead of taking the machine.
    std::uint64_t addressSpaceGrowth = 1ull << 30;
    // Largest file the child may write (RLIMIT_FSIZE); 0: no limit. Writing past it
    // fails with EFBIG, as on a full disk.
    std::uint64_t fileSize = 0;
    // Run as this user and group (only when started as root); -1: unchanged.
    int uid = -1;
    int gid = -1;
};

// Forks, runs body in the child and returns what it reported. Exceptions leaving body
// are reported as "exception: <what>". The child ends with _exit: no destructors and
// no leak check of the copied process.
BoundedOutcome RunBounded(const std::function<std::string()>& body, std::chrono::milliseconds bound,
                          const ChildLimits& limits = {});

// Resident memory (VmRSS) and open file descriptors of this process.
std::uint64_t ResidentBytes();
int OpenDescriptors();
