#pragma once
// Every memory limit of the image loader, in one place. A TIFF header can claim any
// size; Linux overcommits, so a successful allocation proves nothing and a huge image
// would only fail later, when its pages are touched. The loader therefore checks the
// claimed size against these limits before it allocates anything.
#include <cstdint>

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

// Printing a bitmap needs memory beside it to pack and compress its samples for the
// print document: about three quarters of the bitmap's size for a colour page (the
// printing layer's PackingBytes). A bitmap is only made when the machine can hold it
// and one and a half times its size again, which leaves that room with a margin.
inline constexpr std::uint64_t kPrintHeadroomPercent = 150;

// Whether a width x height bitmap stays within limits.maxBitmapBytes and, with the
// printing head-room added, within availableBytes. 64-bit arithmetic throughout.
bool BitmapFits(std::uint32_t width, std::uint32_t height, std::uint64_t availableBytes,
                const ImageLimits& limits = kImageLimits);
