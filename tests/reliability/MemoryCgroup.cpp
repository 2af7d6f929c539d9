/*
 * Makes a cgroup directory with a memory limit, lets a process move itself in, and removes the
 * directory again. The constructor stops at the first obstacle and leaves its reason in
 * unavailable_, which Enter checks before it writes anything. The version chosen there also
 * decides which control file Peak reads later.
 */
#include "MemoryCgroup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Writes text to a cgroup file in one write; false with errno's text in error when the
// kernel refuses it.
bool WriteControl(const fs::path& file, const std::string& text, std::string& error)
{
    std::ofstream out(file);
    out << text << std::flush;
    if (out)
        return true;
    error = file.string() + ": " + std::strerror(errno);
    return false;
}

// Gives the first line only, and an empty string when the file cannot be opened, which callers
// take as "no controller" or "unknown".
std::string ReadControl(const fs::path& file)
{
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

// Compares whole words, so "cpu" is not found in "cpuset".
bool HasWord(const std::string& text, const std::string& word)
{
    std::istringstream words(text);
    std::string w;
    while (words >> w)
        if (w == word)
            return true;
    return false;
}

}  // namespace

MemoryCgroup::MemoryCgroup(CgroupVersion version, std::uint64_t limitBytes) : version_(version)
{
    const bool v1 = version == CgroupVersion::V1;
    const fs::path top = v1 ? "/sys/fs/cgroup/memory" : "/sys/fs/cgroup";
    if (geteuid() != 0) {
        unavailable_ = "making a cgroup needs root";
        return;
    }
    if (v1 ? !fs::exists(top / "memory.limit_in_bytes")
           : !HasWord(ReadControl(top / "cgroup.controllers"), "memory")) {
        unavailable_ = v1 ? "no cgroup v1 memory hierarchy at " + top.string()
                          : "no cgroup2 with the memory controller at " + top.string();
        return;
    }
    // Process id plus counter keeps names apart between concurrent processes and between groups of
    // one process.
    static std::atomic<int> made{0};
    const fs::path folder = top / ("korvadel-test-" + std::to_string(getpid()) + "-" + std::to_string(made++));
    if (::mkdir(folder.c_str(), 0755) != 0) {
        unavailable_ = "cannot make " + folder.string() + ": " + std::strerror(errno);
        return;
    }
    // Set before the remaining checks, so the destructor removes the directory even when the limit
    // cannot be set.
    folder_ = folder;
    const fs::path limitFile = folder / (v1 ? "memory.limit_in_bytes" : "memory.max");
    if (!fs::exists(limitFile)) {
        unavailable_ = "the memory controller is not enabled for groups below " + top.string();
        return;
    }
    std::string error;
    if (!WriteControl(limitFile, std::to_string(limitBytes), error))
        unavailable_ = "cannot set the limit: " + error;
}

MemoryCgroup::~MemoryCgroup()
{
    if (folder_.empty())
        return;
    // The last process of the group may still be on its way out when it has just been
    // reaped; the kernel then reports the group busy for a moment.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Only EBUSY is retried, 100 times 20 ms or about two seconds; after that the directory
        // stays.
        if (::rmdir(folder_.c_str()) == 0 || errno != EBUSY)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool MemoryCgroup::Enter() const
{
    std::string error;
    // Writes the caller's own pid, so a forked child must call this itself.
    return unavailable_.empty() && WriteControl(folder_ / "cgroup.procs", std::to_string(getpid()), error);
}

std::string MemoryCgroup::Peak() const
{
    const bool v1 = version_ == CgroupVersion::V1;
    const std::string peak = ReadControl(folder_ / (v1 ? "memory.max_usage_in_bytes" : "memory.peak"));
    // The shift rounds down: 137000000 bytes gives "130 MiB".
    return peak.empty() ? "unknown" : std::to_string(std::stoull(peak) >> 20) + " MiB";
}
