/*
 * Gives a bitmap its pixel memory, four bytes per pixel, whitened in parallel or left unfilled.
 */
#include "Bitmap.h"

#include "Cores.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

void TBitmap::SetSize(std::uint32_t width, std::uint32_t height, unsigned threads)
{
    // Filled aside and moved in last, so a throw keeps the old bitmap.
    TBitmap sized;
    sized.SetSizeUnfilled(width, height);
    const std::size_t rowBytes = std::size_t(width) * 4;
    // An empty bitmap gets 0 runs.
    const std::size_t runs =
        sized.ByteSize() == 0 ? 0 : std::min<std::size_t>(height, std::size_t(std::max(threads, 1u)) * kPiecesPerThread);
    ShareOutRuns(height, runs, threads, [&](std::uint64_t top, std::uint64_t bottom) {
        std::memset(sized.ScanLine(std::uint32_t(top)), 0xFF, rowBytes * std::size_t(bottom - top));
    });
    *this = std::move(sized);
}

void TBitmap::SetSizeUnfilled(std::uint32_t width, std::uint32_t height)
{
    // Dividing cannot overflow as multiplying could; height 0 would divide by zero.
    if (height != 0 && width > SIZE_MAX / 4 / height)
        throw std::bad_alloc();
    const std::size_t bytes = std::size_t(width) * height * 4;
    pixels_ = LargeBlock(bytes);
    width_ = width;
    height_ = height;
}
