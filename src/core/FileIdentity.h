#pragma once
// Which file a path names, and as what it stood there: a file replaced, rewritten or
// touched since is another one. The change time counts too: a file rewritten to the
// same size whose modification time was put back (cp -p, tar, touch -r) has a new
// change time, which no program can set.
#include <cstdint>
#include <optional>
#include <string>

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The file path names now, following links as opening it does; nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);
