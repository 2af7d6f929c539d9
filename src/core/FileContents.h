#pragma once
// Reading a whole file into memory with ordinary reads, never through a mapping: a
// file truncated by another program while we read it then gives short data instead
// of killing the process with SIGBUS.
#include <cstdint>
#include <string>
#include <vector>

// Reads the regular file at path into contents. Returns false, contents unchanged,
// when it cannot be opened, is not a regular file (a folder, a FIFO or a device is
// refused without blocking) or is larger than maxBytes.
bool ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& contents);
