/*
 * Opens, checks the size, then reads, stopping at the first failure.
 */
#include "ReadRegularFile.h"

bool ReadRegularFile(const std::string& path, std::uint64_t maxBytes, FileContents& contents)
{
    const RegularFile file = OpenRegularFile(path);
    // A size of exactly maxBytes still passes.
    return file.IsOpen() && file.size <= maxBytes && ReadOpenFile(file, contents);
}
