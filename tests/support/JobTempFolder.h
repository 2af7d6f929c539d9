#pragma once
// A temp folder of the test's own for what Qt and the printer object write while they
// print: TMPDIR points at it while the object lives, so a job file left behind shows.
#include <filesystem>
#include <string>
#include <vector>

class JobTempFolder {
public:
    // Makes the folder "tmp" in parent (which outlives the object) and points TMPDIR at it.
    explicit JobTempFolder(const std::filesystem::path& parent);
    // Unsets TMPDIR; the folder goes with its parent.
    ~JobTempFolder();
    JobTempFolder(const JobTempFolder&) = delete;
    JobTempFolder& operator=(const JobTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The names of the files left in it.
    std::vector<std::string> TempFiles() const;
    // The process's open descriptors on files in it, removed files included: what a
    // descriptor still holds is freed only when it is closed.
    std::vector<std::string> OpenFiles() const;
    // True once no descriptor on a file in it is open, within ten seconds: a sent
    // document's blocks are let go on a thread of their own, a moment later.
    bool FilesClosedSoon() const;

private:
    std::filesystem::path path_;
};
