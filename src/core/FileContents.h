#pragma once
// Reading a whole file into memory with ordinary reads, never through a mapping: a
// file truncated by another program while we read it then gives short data instead
// of killing the process with SIGBUS.
#include "LargeBlock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct FileContents {
    LargeBlock block;
    std::size_t size = 0;  // bytes read into the block

    const std::uint8_t* Data() const { return block.Bytes(); }
};

// Reads the regular file at path into contents. Returns false, contents unchanged,
// when it cannot be opened, is not a regular file (a folder, a FIFO or a device is
// refused without blocking) or is larger than maxBytes. Throws std::bad_alloc when
// there is no memory for it.
bool ReadRegularFile(const std::string& path, std::uint64_t maxBytes, FileContents& contents);

// Reads the regular file at path from its start up to its end or maxBytes, whichever
// comes first, and up to a read error. Returns nothing when it cannot be opened or is
// not a regular file (refused without blocking, as above).
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes);

// Reads from the open descriptor fd, from where it stands, up to its end or maxBytes,
// whichever comes first. Returns nothing when a read fails.
std::optional<std::string> ReadToEnd(int fd, std::size_t maxBytes);
