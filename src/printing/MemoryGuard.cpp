/*
 * Refuses an image whose packing would need more memory than is left. That is the smaller of the
 * system's available memory and the process's remaining address space; a source that sets no limit
 * or cannot be read answers with the largest 64-bit value, so the minimum passes over it.
 */
#include "MemoryGuard.h"

#include "Exception.h"
#include "ImageForPdf.h"
#include "PrinterErrors.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::uint64_t SystemAvailable()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:")
            return kib * 1024;
    }
    // Reached when the file cannot be read or the loop ends without that entry.
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize)
                                     : std::numeric_limits<std::uint64_t>::max();
}

std::uint64_t AddressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages))
        return std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t used = pages * std::uint64_t(sysconf(_SC_PAGESIZE));
    // Usage past the limit gives 0; the unsigned subtraction would wrap to a huge value.
    return used < limit.rlim_cur ? limit.rlim_cur - used : 0;
}

}  // namespace

std::uint64_t AvailableMemory()
{
    return std::min(SystemAvailable(), AddressSpaceLeft());
}

void CheckTransferMemory(std::uint64_t pixels)
{
    if (PackingBytes(pixels) > AvailableMemory())
        throw Exception(kOutOfMemory);
}
