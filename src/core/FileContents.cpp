#include "FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool ReadRegularFile(const std::string& path, std::uint64_t maxBytes, FileContents& contents)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return false;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (status.st_size < 0 || std::uint64_t(status.st_size) > maxBytes)
        return false;

    // The size seen by fstat is all we read: a file that grows meanwhile is cut there,
    // one that shrinks gives what is left.
    FileContents data{LargeBlock(std::size_t(status.st_size)), 0};
    std::size_t& done = data.size;
    while (done < data.block.Size()) {
        const ssize_t got = ::read(file.get(), data.block.Bytes() + done, data.block.Size() - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    contents = std::move(data);
    return true;
}
