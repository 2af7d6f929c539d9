#include "ImageLimits.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace {

// The value of the line "MemAvailable:   1234 kB" of /proc/meminfo, in bytes.
bool ReadMemAvailable(std::uint64_t& bytes)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") {
            bytes = kilobytes * 1024;
            return true;
        }
    }
    return false;
}

// A number from a one-line cgroup file; false for "max" or a missing file.
bool ReadCgroupNumber(const std::string& path, std::uint64_t& value)
{
    std::ifstream file(path);
    return static_cast<bool>(file >> value);
}

// Room left under the memory limit of our cgroup (v2), or "unlimited".
std::uint64_t CgroupRoom()
{
    constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();
    std::ifstream self("/proc/self/cgroup");
    std::string line;
    while (std::getline(self, line)) {
        if (line.rfind("0::", 0) != 0)
            continue;
        const std::string folder = "/sys/fs/cgroup" + line.substr(3);
        std::uint64_t max = 0;
        std::uint64_t current = 0;
        if (!ReadCgroupNumber(folder + "/memory.max", max) || !ReadCgroupNumber(folder + "/memory.current", current))
            return unlimited;
        return max > current ? max - current : 0;
    }
    return unlimited;
}

}  // namespace

std::uint64_t AvailableMemoryBytes()
{
    std::uint64_t available = 0;
    if (!ReadMemAvailable(available)) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        available = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
    }
    return std::min(available, CgroupRoom());
}

bool BitmapFits(std::uint32_t width, std::uint32_t height, std::uint64_t availableBytes, const ImageLimits& limits)
{
    // At most 2^32 * 2^32 * 4 would overflow, so check the ceiling through the pixel count.
    const std::uint64_t pixels = std::uint64_t(width) * height;  // < 2^64
    if (pixels > limits.maxBitmapBytes / 4)
        return false;
    const std::uint64_t bytes = pixels * 4;
    const std::uint64_t needed = bytes * (100 + kPrintHeadroomPercent) / 100;  // bytes < 2^31
    return needed <= availableBytes;
}
