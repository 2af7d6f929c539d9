#include "Bitmap.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

void TBitmap::SetSize(std::uint32_t width, std::uint32_t height)
{
    if (height != 0 && width > SIZE_MAX / 4 / height)
        throw std::bad_alloc();
    const std::size_t bytes = std::size_t(width) * height * 4;
    LargeBlock block(bytes);
    if (bytes != 0)
        std::memset(block.Data(), 0xFF, bytes);
    pixels_ = std::move(block);
    width_ = width;
    height_ = height;
}
