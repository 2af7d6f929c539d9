/*
 * Redirects temporary files through the process-wide TMPDIR, then finds leftovers by listing the
 * folder and by reading the process's descriptor links in /proc.
 */
#include "JobTempFolder.h"

#include <chrono>
#include <cstdlib>
#include <thread>

JobTempFolder::JobTempFolder(const std::filesystem::path& parent) : path_(parent / "tmp")
{
    std::filesystem::create_directory(path_);
    setenv("TMPDIR", path_.c_str(), 1);
}

JobTempFolder::~JobTempFolder()
{
    unsetenv("TMPDIR");
}

std::vector<std::string> JobTempFolder::TempFiles() const
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        files.push_back(entry.path().filename().string());
    return files;
}

std::vector<std::string> JobTempFolder::OpenFiles() const
{
    std::vector<std::string> open;
    // The trailing slash keeps a sibling such as "tmp2" from matching.
    const std::string folder = path_.string() + "/";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // A descriptor can close between listing and reading its link; that error just skips it.
        if (!error && target.string().starts_with(folder))
            open.push_back(target.string());
    }
    return open;
}

bool JobTempFolder::FilesClosedSoon() const
{
    // Checks before sleeping, so an already closed folder costs no wait.
    for (int tries = 0; tries < 1000; ++tries) {
        if (OpenFiles().empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
