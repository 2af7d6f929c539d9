#pragma once
// A memory cgroup of its own for one test, with a limit, as a desktop sandbox or a
// per-user limit puts the program in. Made below the hierarchy's root; removed with the
// object, once the processes moved into it have ended.
#include <cstdint>
#include <filesystem>
#include <string>

enum class CgroupVersion { V1, V2 };

class MemoryCgroup {
public:
    MemoryCgroup(CgroupVersion version, std::uint64_t limitBytes);
    ~MemoryCgroup();
    MemoryCgroup(const MemoryCgroup&) = delete;
    MemoryCgroup& operator=(const MemoryCgroup&) = delete;

    // Empty when the group was made; otherwise why it could not be (not root, no such
    // hierarchy or no memory controller in it, a read-only /sys, ...).
    const std::string& Unavailable() const { return unavailable_; }
    // Moves the calling process into the group; false when the kernel refuses.
    bool Enter() const;
    // The most memory the group has held, for failure messages.
    std::string Peak() const;

private:
    CgroupVersion version_;
    std::filesystem::path folder_;
    std::string unavailable_;
};
