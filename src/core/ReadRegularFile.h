#pragma once
// A whole regular file read in one call: OpenRegularFile, a limit on its size, then
// ReadOpenFile. The loader takes these steps itself, with its memory reserved between
// them; this call is for the core's tests.
#include "FileContents.h"

#include <cstdint>
#include <string>

// Reads the regular file at path into contents. Returns false, contents unchanged,
// when it cannot be opened, is not a regular file (a folder, a FIFO or a device is
// refused without blocking) or is larger than maxBytes. Throws std::bad_alloc when
// there is no memory for it.
bool ReadRegularFile(const std::string& path, std::uint64_t maxBytes, FileContents& contents);
