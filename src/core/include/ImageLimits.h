#pragma once
// Every memory limit of loading and printing an image, in one place. A TIFF header can
// claim any size; Linux overcommits, so a successful allocation proves nothing and a
// huge image would only fail later, when its pages are touched. The loader therefore
// checks the claimed size against these limits before it allocates anything, and the
// printing layer checks the room for packing a page before it packs one.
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

// Printing a bitmap needs memory beside it to pack and compress its samples for the
// print document (the printing layer's PackForPdf): room for the compressed samples,
// at most 3 bytes a pixel (colour) and a filter-type byte a row, and 1/64 of that for
// what deflate may add; and per packing thread, of at most kMaxPackingThreads, a slice
// of packed rows with the row above it, a slice of the rows predicted, the
// compressor's working memory and a buffer for counting its output, in
// kPackingBytesPerThread, and three rows more, for rows longer than a slice.
inline constexpr std::uint64_t kPackingBytesPerPixel = 3;
inline constexpr unsigned kMaxPackingThreads = 8;
inline constexpr std::uint64_t kPackingBytesPerThread = 4u << 20;

// The bytes deflate's output of `bytes` bytes of samples is given room for: what it
// may add is far below 1/64.
constexpr std::uint64_t DeflatedBytesBound(std::uint64_t bytes)
{
    return bytes + bytes / 64;
}

// Bytes packing a part of width x height pixels may need at most.
constexpr std::uint64_t PackingBytes(std::uint64_t width, std::uint64_t height)
{
    const std::uint64_t rowBytes = width * kPackingBytesPerPixel + 1;
    return DeflatedBytesBound(rowBytes * height) + kMaxPackingThreads * (kPackingBytesPerThread + 3 * rowBytes);
}

// A bitmap is only made when the machine can hold it and twice the per-pixel part of
// the packing cost again (2 x 3 bytes a pixel, one and a half times the bitmap's 4
// bytes a pixel), which leaves room for printing it with a margin; the packing
// threads' fixed buffers are not in it.
inline constexpr std::uint64_t kPrintHeadroomBytesPerPixel = 2 * kPackingBytesPerPixel;

// The bytes a width x height bitmap needs with its printing head-room; nothing when the
// bitmap exceeds limits.maxBitmapBytes. 64-bit arithmetic throughout.
std::optional<std::uint64_t> BitmapNeedBytes(std::uint32_t width, std::uint32_t height,
                                             const ImageLimits& limits = kImageLimits);
