#include "IniFile.h"

#include "Exception.h"
#include "FileContents.h"
#include "FileDescriptor.h"
#include "TextCompare.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A settings file has one short section; a larger file is someone else's and is
// read no further than this.
constexpr std::size_t kMaxIniBytes = 1 << 20;

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s)
{
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}


int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Line {
    std::string_view text;  // without its line break
    std::size_t begin;      // offset of the line in the whole text
    std::size_t end;        // offset just past its line break
};

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        const std::size_t len = (nl == std::string_view::npos ? text.size() : nl) - pos;
        lines.push_back({text.substr(pos, len), pos, end});
        pos = end;
    }
    return lines;
}

// "[name]" gives name; anything else gives nothing.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// Position of the '=' of a "key = value" line whose key is key, or npos.
std::size_t KeyLine(std::string_view line, std::string_view key)
{
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return eq;
    const auto name = Trim(line.substr(0, eq));
    if (name.empty() || name.front() == ';' || !EqualIgnoringCase(name, key))
        return std::string_view::npos;
    return eq;
}

struct Found {
    std::optional<std::size_t> sectionLine;  // index of the section's header
    std::optional<std::size_t> keyLine;      // index of the key's line
    std::size_t insertAt = 0;                // line index after the section's last non-blank line
};

Found Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Found found;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i].text)) {
            if (inSection)
                break;
            inSection = EqualIgnoringCase(*name, section);
            if (inSection) {
                found.sectionLine = i;
                found.insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!Trim(lines[i].text).empty())
            found.insertAt = i + 1;
        if (KeyLine(lines[i].text, key) != std::string_view::npos) {
            found.keyLine = i;
            break;
        }
    }
    return found;
}

[[noreturn]] void CannotWrite(const std::string& path)
{
    throw Exception("In " + path + " kann nicht geschrieben werden");
}

// As the kernel allows in one path lookup.
constexpr int kMaxLinks = 40;

// The folder part of path with its trailing separator; "" for a bare name.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that path names once its symbolic links are followed: path itself when it
// is no link, else the end of the chain of links (relative links count from the
// link's own folder), which need not exist yet. Nothing for a loop of links.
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
        current = link.front() == '/' ? link : FolderOf(current) + link;
    }
    return std::nullopt;
}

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
    const std::string folder = FolderOf(path);
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

enum class Outcome { Written, Failed, NotThisWay };

// Writes text into a new file in the folder of target and renames it over target, so
// that a crash leaves either the old or the new file. The new file gets the old one's
// owner, group and permissions. Where the result would not be the same file as
// before (the folder takes no new file, the owner or group cannot be kept, the file
// has further hard links that would keep the old text), nothing is touched and the
// answer is NotThisWay. old is null when there is no file yet.
Outcome Replace(const std::string& target, const std::string& text, const struct stat* old)
{
    if (old && old->st_nlink > 1)
        return Outcome::NotThisWay;
    std::string temp = target + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.get() < 0)
        return old ? Outcome::NotThisWay : Outcome::Failed;
    if (old && ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
        ::unlink(temp.c_str());
        return Outcome::NotThisWay;
    }
    bool ok = ::fchmod(fd.get(), old ? (old->st_mode & 07777) : 0644) == 0 && WriteAt(fd.get(), text, 0) &&
              ::fsync(fd.get()) == 0;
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
// can leave the file with the unchanged text before the changed key and, from there
// on, any mix of old and new bytes, at most as long as the longer of the two texts;
// the key line may then be damaged, so the next start falls back to the default
// printer and the next close writes the file whole again. Should only the program
// end at that moment, what it wrote stays: the new text, followed by the end of the
// old one when the new text is shorter and the cut had not happened yet.
bool WriteInPlace(const std::string& target, const std::string& old, const std::string& text,
                  const struct stat& read)
{
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != read.st_dev ||
        st.st_ino != read.st_ino)
        return false;
    const auto differ = std::mismatch(old.begin(), old.end(), text.begin(), text.end());
    const auto from = static_cast<std::size_t>(differ.second - text.begin());
    bool ok = WriteAt(fd.get(), std::string_view(text).substr(from), from) &&
              ::ftruncate(fd.get(), static_cast<off_t>(text.size())) == 0 && ::fsync(fd.get()) == 0;
    return fd.Close() && ok;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    bool hex = false;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        hex = true;
        rest.remove_prefix(1);
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        rest.remove_prefix(2);
    }
    if (rest.empty())
        return std::nullopt;

    if (hex) {
        std::uint32_t pattern = 0;
        int significant = 0;
        for (char c : rest) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
        }
        const auto value = static_cast<std::int32_t>(pattern);
        return negative ? static_cast<std::int32_t>(0u - pattern) : value;
    }

    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t ReadIniInteger(const std::string& path, std::string_view section, std::string_view key,
                            std::int32_t fallback)
{
    const auto text = ReadFileStart(path, kMaxIniBytes);
    if (!text)
        return fallback;
    const auto lines = SplitLines(*text);
    const Found found = Locate(lines, section, key);
    if (!found.keyLine)
        return fallback;
    const std::string_view line = lines[*found.keyLine].text;
    const auto value = ParseIniInteger(Trim(line.substr(KeyLine(line, key) + 1)));
    return value.value_or(fallback);
}

std::string SetIniValue(const std::string& text, std::string_view section, std::string_view key,
                        std::string_view value)
{
    const auto lines = SplitLines(text);
    const Found found = Locate(lines, section, key);
    const std::string keyLine = std::string(key) + "=" + std::string(value) + "\n";

    if (found.keyLine) {
        const Line& line = lines[*found.keyLine];
        const bool crlf = line.text.ends_with('\r');
        std::string replaced = std::string(line.text.substr(0, KeyLine(line.text, key) + 1)) +
                               std::string(value) + (crlf ? "\r" : "");
        return text.substr(0, line.begin) + replaced + text.substr(line.begin + line.text.size());
    }
    if (found.sectionLine) {
        const std::size_t at = found.insertAt < lines.size() ? lines[found.insertAt].begin : text.size();
        std::string before = text.substr(0, at);
        if (!before.empty() && before.back() != '\n')
            before += '\n';
        return before + keyLine + text.substr(at);
    }
    std::string result = text;
    if (!result.empty() && result.back() != '\n')
        result += '\n';
    return result + "[" + std::string(section) + "]\n" + keyLine;
}

void WriteIniInteger(const std::string& path, std::string_view section, std::string_view key,
                     std::int32_t value)
{
    const auto target = FinalTarget(path);
    if (!target)
        CannotWrite(path);  // a loop of links has no file to write

    struct stat st {};
    const bool exists = ::stat(target->c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || ::access(target->c_str(), W_OK) != 0))
        CannotWrite(path);

    const std::string old = ReadFileStart(*target, kMaxIniBytes).value_or(std::string());
    if (exists && static_cast<std::size_t>(st.st_size) != old.size())
        CannotWrite(path);  // too large to rewrite safely: leave it alone
    const std::string text = SetIniValue(old, section, key, std::to_string(value));

    if (!exists) {
        if (Replace(*target, text, nullptr) != Outcome::Written)
            CannotWrite(path);
        return;
    }
    switch (Replace(*target, text, &st)) {
    case Outcome::Written:
        return;
    case Outcome::Failed:
        CannotWrite(path);
    case Outcome::NotThisWay:
        if (!WriteInPlace(*target, old, text, st))
            CannotWrite(path);
        return;
    }
}
