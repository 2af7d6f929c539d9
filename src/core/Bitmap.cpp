#include "Bitmap.h"

#include <cstring>
#include <new>

void TBitmap::SetSize(std::uint32_t width, std::uint32_t height)
{
    const std::size_t words = std::size_t(width) * height;
    std::uint32_t* block = nullptr;
    if (words != 0) {
        // 64-byte alignment keeps the swap loop on whole cache lines.
        const std::size_t bytes = (words * 4 + 63) / 64 * 64;
        block = static_cast<std::uint32_t*>(std::aligned_alloc(64, bytes));
        if (!block)
            throw std::bad_alloc();
        std::memset(block, 0xFF, words * 4);
    }
    pixels_.reset(block);
    width_ = width;
    height_ = height;
}
