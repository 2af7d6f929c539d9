#include "AvailableMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// cgroup v1 writes "no limit" as the largest page-aligned signed 64-bit number
// (9223372036854771712); nothing real comes near 2^62 bytes.
constexpr std::uint64_t kNoLimitFrom = 1ull << 62;

// The value of the line "MemAvailable:   1234 kB" of /proc/meminfo, in bytes.
std::uint64_t SystemAvailable(const fs::path& root)
{
    std::ifstream meminfo(root / "proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kilobytes = 0;
        if (fields >> key >> kilobytes && key == "MemAvailable:")
            return kilobytes * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : kUnlimited;
}

// A number from a one-line cgroup file; false for "max", anything else that is no
// number, or a missing file.
bool ReadNumber(const fs::path& file, std::uint64_t& value)
{
    std::ifstream in(file);
    return static_cast<bool>(in >> value);
}

// The value of the line "key value" of a cgroup's memory.stat; 0 without one.
std::uint64_t StatValue(const fs::path& file, const char* key)
{
    std::ifstream in(file);
    std::string name;
    std::uint64_t value = 0;
    while (in >> name >> value)
        if (name == key)
            return value;
    return 0;
}

// What a cgroup's use holds of file pages the kernel takes back first when the group
// needs room (the inactive file cache: files read once, such as the TIFFs printed).
// Counting them as used would refuse pages that fit once the cache makes way.
std::uint64_t Reclaimable(const fs::path& folder, bool v1)
{
    // v1's usage counts the groups below too; so does its total_ figure.
    if (v1) {
        const std::uint64_t total = StatValue(folder / "memory.stat", "total_inactive_file");
        return total ? total : StatValue(folder / "memory.stat", "inactive_file");
    }
    return StatValue(folder / "memory.stat", "inactive_file");
}

// The smallest room under the limits of the cgroup at path (as /proc/self/cgroup
// gives it, "/a/b") in the hierarchy mounted at top, and of each cgroup above it up to
// the hierarchy's root, the reclaimable file cache counted as room. A level without a
// limit, or whose use cannot be read, leaves no mark; so does a path outside the
// hierarchy.
std::uint64_t RoomUpTo(fs::path top, const std::string& path, const char* limitName, const char* usageName, bool v1)
{
    const fs::path inside = fs::path(path).relative_path().lexically_normal();
    if (!inside.empty() && *inside.begin() == "..")
        return kUnlimited;
    top = top.lexically_normal();
    if (!top.has_filename())
        top = top.parent_path();
    fs::path folder = (top / inside).lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    std::uint64_t room = kUnlimited;
    for (;;) {
        std::uint64_t limit = 0;
        std::uint64_t usage = 0;
        if (ReadNumber(folder / limitName, limit) && limit < kNoLimitFrom && ReadNumber(folder / usageName, usage)) {
            usage -= std::min(usage, Reclaimable(folder, v1));
            room = std::min(room, limit > usage ? limit - usage : 0);
        }
        if (folder == top || folder.parent_path() == folder)
            return room;
        folder = folder.parent_path();
    }
}

// Whether the comma-separated controller list of a /proc/self/cgroup line names memory.
bool NamesMemory(const std::string& controllers)
{
    std::istringstream list(controllers);
    std::string name;
    while (std::getline(list, name, ','))
        if (name == "memory")
            return true;
    return false;
}

// The room the process's memory cgroups leave, v1 and v2 alike.
std::uint64_t CgroupRoom(const fs::path& root)
{
    std::ifstream self(root / "proc/self/cgroup");
    std::uint64_t room = kUnlimited;
    std::string line;
    while (std::getline(self, line)) {
        // "hierarchy-ID:controller-list:cgroup-path"; the path may itself hold ':'.
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string id = line.substr(0, first);
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (id == "0" && controllers.empty())
            room = std::min(room, RoomUpTo(root / "sys/fs/cgroup", path, "memory.max", "memory.current", false));
        else if (NamesMemory(controllers))
            room = std::min(room, RoomUpTo(root / "sys/fs/cgroup/memory", path, "memory.limit_in_bytes",
                                           "memory.usage_in_bytes", true));
    }
    return room;
}

// What RLIMIT_AS leaves beside the address space in use.
std::uint64_t AddressSpaceRoom(const fs::path& root)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnlimited;
    std::ifstream statm(root / "proc/self/statm");
    std::uint64_t pages = 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!(statm >> pages) || pageSize <= 0)
        return kUnlimited;
    const std::uint64_t used = pages * std::uint64_t(pageSize);
    return used < limit.rlim_cur ? limit.rlim_cur - used : 0;
}

}  // namespace

std::uint64_t AvailableMemoryBytes(const std::filesystem::path& root)
{
    return std::min({SystemAvailable(root), CgroupRoom(root), AddressSpaceRoom(root)});
}
