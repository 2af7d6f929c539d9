#include "CollectFiles.h"

#include "TextCompare.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Length of the UTF-8 character starting at s[i] (a stray byte counts as one).
std::size_t CharLength(const std::string& s, std::size_t i)
{
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// '*' stands for any run of characters, '?' for exactly one; letters match ignoring
// case. Iterative with one backtrack point, so no mask can blow up.
bool Glob(const std::string& name, const std::string& mask)
{
    std::size_t n = 0;
    std::size_t m = 0;
    std::size_t starMask = std::string::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && mask[m] == '?') {
            n += CharLength(name, n);
            ++m;
        } else if (m < mask.size() && FoldCase(mask[m]) == FoldCase(name[n])) {
            ++n;
            ++m;
        } else if (starMask != std::string::npos) {
            m = starMask + 1;
            starName += CharLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool EndsWithIgnoringCase(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && EqualIgnoringCase(std::string_view(s).substr(s.size() - tail.size()), tail);
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}

bool MatchesMask(const std::string& name, const std::string& mask)
{
    if (Glob(name, mask))
        return true;
    // A mask for ".tif" also takes ".tiff": scanners and archives write both endings
    // for the same files.
    return EndsWithIgnoringCase(mask, ".tif") && Glob(name, mask + 'f');
}

void CollectFiles(std::vector<std::string>& target, std::string folder, const std::string& mask,
                  [[maybe_unused]] bool subfolders)
{
    // The search covers the folder itself only.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!MatchesMask(name, mask))
            continue;
        std::string path = folder + name;
        // The entry's type, where the folder's file system tells it, spares a look at
        // the file; a link is followed to what it points at.
        if (entry->d_type == DT_DIR || (entry->d_type != DT_REG && IsDirectory(path)))
            continue;
        target.push_back(std::move(path));
    }
}
