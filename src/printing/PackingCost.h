#pragma once
// What packing a page's image for the print document costs in memory (PackForPdf,
// DeflateRows): ReservePackingMemory takes PackingBytes from the process's memory
// account before a page is packed.
#include <cstdint>

// Room for the compressed samples, at most 3 bytes a pixel (colour) and a filter-type
// byte a row, and 1/64 of that for what deflate may add; and per packing thread, of at
// most kMaxPackingThreads, a slice of packed rows with the row above it, a slice of the
// rows predicted, the compressor's working memory and a buffer for counting its output,
// in kPackingBytesPerThread, and three rows more, for rows longer than a slice.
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
