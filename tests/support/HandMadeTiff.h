#pragma once
// Classic little-endian TIFF files made byte by byte, for the damaged and lying files
// libtiff's writer would never make: any tag value, any count, any offset.
//
// Layout: header (8 bytes), the one directory, its out-of-line values, then the image
// data. Offsets into the image data are written relative to its start (dataRelative)
// and fixed up when the file is built; one that would pass 2^32 - 1 is written as that.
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

// The fields of an 8-bit grey image of width x height, black at zero, no compression,
// one strip per rowsPerStrip rows (one strip when height is 0), the strips one after
// the other from the start of the image data. Byte counts and offsets beyond 32 bits
// are written as 2^32 - 1.
std::vector<TiffField> GreyFields(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip);

// An 8-bit grey ramp of width x height, for GreyFields; sample (x, y) is GreyRamp(x, y).
std::uint8_t GreyRamp(std::uint32_t x, std::uint32_t y);
std::vector<std::uint8_t> GreyRampData(std::uint32_t width, std::uint32_t height);

// The bytes of an 8-bit grey TIFF of the claimed width x height with pixels as its
// image data (GreyFields), for files libtiff's writer refuses to make: pixels may hold
// far fewer bytes than the size claims, and strips past their end point beyond the
// end of the file.
std::vector<std::uint8_t> HandMadeGreyTiff(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                                           const std::vector<std::uint8_t>& pixels);

// Replaces (or adds) the field with tag.
void SetField(std::vector<TiffField>& fields, TiffField field);
