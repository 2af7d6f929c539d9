#include "SafeReplace.h"

#include "FileDescriptor.h"
#include "FolderOf.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

// As the kernel allows in one path lookup.
constexpr int kMaxLinks = 40;

// Writes all of bytes at offset.
bool WriteAt(int fd, std::string_view bytes, std::size_t offset)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename in the folder of path last through a crash.
void SyncFolderOf(const std::string& path)
{
    FileDescriptor fd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

enum class Outcome { Written, Failed, NeedsInPlace };

// Writes text into a new file in the folder of target and renames it over target, so
// that a crash leaves either the old or the new file. The new file gets the old one's
// owner, group and permissions. Where the result would not be the same file as
// before (the folder takes no new file, the owner or group cannot be kept, the file
// has further hard links that would keep the old text), nothing is touched and the
// answer is NeedsInPlace. old is null when there is no file yet.
Outcome ReplaceThroughTemporary(const std::string& target, const std::string& text, const struct stat* old)
{
    if (old && old->st_nlink > 1)
        return Outcome::NeedsInPlace;
    std::string temp = target + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.Get() < 0)
        return old ? Outcome::NeedsInPlace : Outcome::Failed;
    if (old && ::fchown(fd.Get(), old->st_uid, old->st_gid) != 0) {
        ::unlink(temp.c_str());
        return Outcome::NeedsInPlace;
    }
    bool ok = ::fchmod(fd.Get(), old ? (old->st_mode & 07777) : 0644) == 0 && WriteAt(fd.Get(), text, 0) &&
              ::fsync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return Outcome::Failed;
    }
    SyncFolderOf(target);
    return Outcome::Written;
}

// Writes text over the file target that holds old, in place: the same file keeps
// its owner, group, permissions, links and extended attributes. Only the bytes from
// the first one that differs are written, then the file is cut to the new length and
// synced. A crash of the system (power loss, a kernel panic) before the sync returns
// can leave the file with the unchanged text before the first change and, from there
// on, any mix of old and new bytes, at most as long as the longer of the two texts.
// Should only the program end at that moment, what it wrote stays: the new text,
// followed by the end of the old one when the new text is shorter and the cut had not
// happened yet.
bool WriteInPlace(const std::string& target, const std::string& old, const std::string& text,
                  const struct stat& read)
{
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != read.st_dev ||
        st.st_ino != read.st_ino)
        return false;
    const auto differ = std::mismatch(old.begin(), old.end(), text.begin(), text.end());
    const auto from = static_cast<std::size_t>(differ.second - text.begin());
    bool ok = WriteAt(fd.Get(), std::string_view(text).substr(from), from) &&
              ::ftruncate(fd.Get(), static_cast<off_t>(text.size())) == 0 && ::fsync(fd.Get()) == 0;
    return fd.Close() && ok;
}

}  // namespace

std::optional<std::string> FinalTarget(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string link(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return std::nullopt;  // changed under us, or empty: no sound target
        link.resize(static_cast<std::size_t>(n));
        if (link.front() == '/') {
            current = link;
        } else {
            const std::string folder = FolderOf(current);
            current = (folder == "/" ? folder : folder + "/") + link;
        }
    }
    return std::nullopt;
}

bool SafeReplace(const std::string& target, const std::string& old, const std::string& text,
                 const struct stat* found)
{
    switch (ReplaceThroughTemporary(target, text, found)) {
    case Outcome::Written:
        return true;
    case Outcome::Failed:
        return false;
    case Outcome::NeedsInPlace:  // only ever for a file that is there
        return WriteInPlace(target, old, text, *found);
    }
    return false;
}
