#pragma once
// TIFF files written by the tests themselves with libtiff's writer.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writes an 8-bit RGB TIFF (one strip per 16 rows) of width x height. pixels are
// words as the program's bitmap holds them (0xAARRGGBB, alpha ignored), top row first.
// compression is a libtiff COMPRESSION_* value.
void WriteRgbTiff(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint32_t>& pixels, int compression = 1);

// A folder under the system's temp folder that is removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
