#pragma once
// Every memory limit of loading and printing an image, in one place. A TIFF header can
// claim any size; Linux overcommits, so a successful allocation proves nothing and a
// huge image would only fail later, when its pages are touched. The loader therefore
// checks the claimed size against these limits before it allocates anything, and gives
// a bitmap head-room for printing it; the printing layer works out what packing a page
// costs itself (PackingCost.h) and checks the room for that before it packs one.
#include <cstdint>
#include <optional>

struct ImageLimits {
    // Largest bitmap (Width x Height x 4 bytes): 500 M pixels, about A0 at 570 dpi.
    // Kept below 2^31 so that no 32-bit offset inside libtiff can overflow.
    std::uint64_t maxBitmapBytes;
    // Largest file that is read into memory for decoding.
    std::uint64_t maxFileBytes;
    // Largest single allocation libtiff may make for one file (strip and tile
    // buffers, tag arrays). Also the largest strip or tile that is decoded at all.
    std::uint64_t maxLibtiffAllocBytes;
};

inline constexpr ImageLimits kImageLimits{
    2'000'000'000,  // maxBitmapBytes
    2'000'000'000,  // maxFileBytes
    1ull << 30,     // maxLibtiffAllocBytes
};

// A strip or tile larger than this is not decoded in bands: each band would hold a
// buffer of that size of its own, where decoding in one piece needs one.
inline constexpr std::uint64_t kMaxBandUnitBytes = 64u << 20;

// A bitmap is only made when the machine can hold it and 6 bytes a pixel more (one and
// a half times its 4 bytes a pixel): room for printing it with a margin, twice the 3
// bytes a pixel at most that the printing layer takes for the packed and compressed
// samples (colour). The packing threads' fixed buffers are not in it.
inline constexpr std::uint64_t kPrintHeadroomBytesPerPixel = 6;

// The bytes a width x height bitmap needs with its printing head-room; nothing when the
// bitmap exceeds limits.maxBitmapBytes. 64-bit arithmetic throughout.
std::optional<std::uint64_t> BitmapNeedBytes(std::uint32_t width, std::uint32_t height,
                                             const ImageLimits& limits = kImageLimits);
