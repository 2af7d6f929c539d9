#pragma once
// Classic little-endian TIFF files made byte by byte, for the damaged and lying files
// libtiff's writer would never make: any tag value, any count, any offset.
//
// Layout: header (8 bytes), the one directory, its out-of-line values, then the image
// data. Offsets into the image data are written relative to its start (DataRelative)
// and fixed up when the file is built.
#include <cstdint>
#include <vector>

enum TiffType : std::uint16_t { kShort = 3, kLong = 4 };

struct TiffField {
    std::uint16_t tag;
    TiffType type;
    std::vector<std::uint32_t> values;
    bool dataRelative = false;  // values are offsets into the image data
};

struct TiffLayout {
    std::vector<std::uint8_t> bytes;
    std::size_t directory = 0;   // offset of the directory (its entry count)
    std::size_t nextPointer = 0; // offset of its next-directory pointer
    std::size_t data = 0;        // offset of the image data
};

enum class NextDirectory {
    None,    // 0: the only directory
    Self,    // points at its own start
    Header,  // points into the header
};

TiffLayout BuildTiff(std::vector<TiffField> fields, const std::vector<std::uint8_t>& data,
                     NextDirectory next = NextDirectory::None);

// An 8-bit grey ramp of width x height, one strip per rowsPerStrip rows, no
// compression; sample (x, y) is GreyRamp(x, y).
std::uint8_t GreyRamp(std::uint32_t x, std::uint32_t y);
std::vector<TiffField> GreyRampFields(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip);
std::vector<std::uint8_t> GreyRampData(std::uint32_t width, std::uint32_t height);

// Replaces (or adds) the field with tag.
void SetField(std::vector<TiffField>& fields, TiffField field);
