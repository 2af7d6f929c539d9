#include "JobTempFolder.h"

#include <cstdlib>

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
