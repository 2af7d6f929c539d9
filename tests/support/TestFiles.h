#pragma once
// Files for the tests: whole files read and written as bytes or text, and a temp
// folder removed with its object.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
// The file's bytes as a string; empty when it cannot be read (a file never written).
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Writes text as it is (no line-end translation), replacing the file.
void WriteText(const std::filesystem::path& path, const std::string& text);

// A folder under the system's temp folder that is removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
