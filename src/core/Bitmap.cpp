#include "Bitmap.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

void TBitmap::SetSize(std::uint32_t width, std::uint32_t height)
{
    TBitmap sized;
    sized.SetSizeUnfilled(width, height);
    if (sized.ByteSize() != 0)
        std::memset(sized.Pixels(), 0xFF, sized.ByteSize());
    *this = std::move(sized);
}

void TBitmap::SetSizeUnfilled(std::uint32_t width, std::uint32_t height)
{
    if (height != 0 && width > SIZE_MAX / 4 / height)
        throw std::bad_alloc();
    const std::size_t bytes = std::size_t(width) * height * 4;
    pixels_ = LargeBlock(bytes);
    width_ = width;
    height_ = height;
}
