#pragma once
// Reading a whole file into memory with ordinary reads, never through a mapping: a
// file truncated by another program while we read it then gives short data instead
// of killing the process with SIGBUS.
#include "FileDescriptor.h"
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

// A regular file open for reading, with the size fstat saw when it was opened.
struct RegularFile {
    FileDescriptor descriptor{-1};  // -1 when the file could not be opened
    std::uint64_t size = 0;

    bool IsOpen() const { return descriptor.Get() >= 0; }
};

// Opens the file at path for reading if it is a regular file: a folder, a FIFO or a
// device is refused without blocking.
RegularFile OpenRegularFile(const std::string& path);

// Reads the first file.size bytes of file (what fstat saw: a file that grows meanwhile
// is cut there, one that shrinks gives what is left) into contents, with reads at
// offsets that leave the descriptor's position alone. Returns false, contents
// unchanged, when a read fails. Throws std::bad_alloc when there is no memory for it.
bool ReadOpenFile(const RegularFile& file, FileContents& contents);

// Reads the regular file at path from its start up to its end or maxBytes, whichever
// comes first, and up to a read error. Returns nothing when it cannot be opened or is
// not a regular file (refused without blocking, as above).
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes);

// Reads from the open descriptor fd, from where it stands, up to its end or maxBytes,
// whichever comes first. Returns nothing when a read fails.
std::optional<std::string> ReadToEnd(int fd, std::size_t maxBytes);
