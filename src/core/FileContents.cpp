#include "FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

struct ReadOutcome {
    std::size_t bytes = 0;  // read into the buffer
    bool failed = false;    // a read error stopped it
};

// Reads into the buffer until it is full, the file ends or a read fails: from where
// the descriptor stands, or from offset `at` when one is given.
ReadOutcome ReadUpTo(int fd, std::uint8_t* buffer, std::size_t size, std::optional<std::uint64_t> at = std::nullopt)
{
    ReadOutcome outcome;
    while (outcome.bytes < size) {
        const ssize_t got = at ? ::pread(fd, buffer + outcome.bytes, size - outcome.bytes, off_t(*at + outcome.bytes))
                               : ::read(fd, buffer + outcome.bytes, size - outcome.bytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            outcome.failed = true;
            break;
        }
        if (got == 0)
            break;
        outcome.bytes += std::size_t(got);
    }
    return outcome;
}

// Appends to text in pieces, not by the size fstat saw (a file that grows meanwhile is
// read on), up to the end or maxBytes; false when a read failed.
bool ReadPieces(int fd, std::size_t maxBytes, std::string& text)
{
    constexpr std::size_t kPiece = 65536;
    while (text.size() < maxBytes) {
        const std::size_t had = text.size();
        const std::size_t want = std::min(kPiece, maxBytes - had);
        text.resize(had + want);
        const ReadOutcome read = ReadUpTo(fd, reinterpret_cast<std::uint8_t*>(text.data()) + had, want);
        text.resize(had + read.bytes);
        if (read.failed)
            return false;
        if (read.bytes < want)
            break;
    }
    return true;
}

}  // namespace

RegularFile OpenRegularFile(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    RegularFile file{FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)), 0};
    struct stat status {};
    if (!file.IsOpen() || ::fstat(file.descriptor.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < 0)
        return RegularFile{};
    file.size = std::uint64_t(status.st_size);
    return file;
}

bool ReadOpenFile(const RegularFile& file, FileContents& contents)
{
    FileContents data{LargeBlock(std::size_t(file.size)), 0};
    const ReadOutcome read = ReadUpTo(file.descriptor.Get(), data.block.Bytes(), data.block.Size(), 0);
    if (read.failed)
        return false;
    data.size = read.bytes;
    contents = std::move(data);
    return true;
}

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes)
{
    const RegularFile file = OpenRegularFile(path);
    if (!file.IsOpen())
        return std::nullopt;
    // Up to a read error: what came before it is the file's start.
    std::string text;
    ReadPieces(file.descriptor.Get(), maxBytes, text);
    return text;
}

std::optional<std::string> ReadToEnd(int fd, std::size_t maxBytes)
{
    std::string text;
    if (!ReadPieces(fd, maxBytes, text))
        return std::nullopt;
    return text;
}
