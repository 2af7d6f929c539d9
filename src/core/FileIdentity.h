#pragma once
// Which file a path names, and as what it stood there: a file replaced, rewritten or
// touched since is another one.
#include <cstdint>
#include <optional>
#include <string>

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The file path names now, following links as opening it does; nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);
