#pragma once
// The size an image covers when its pixels keep the shape its file gives them.
#include "Bitmap.h"

#include <cstdint>

struct ShapedSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The longest side a shaped height is given: room to spare in a signed 32-bit device
// coordinate, also with the printable area's offset added.
inline constexpr std::uint32_t kMaxShapedSide = 1u << 30;

// The bitmap's size with its rows as dense as its columns: Width across and
// round(Height x XResolution / YResolution) down, so a fax at 204 x 98 dpi counts each
// row about twice (and a file at 100 x 200 dpi half). A bitmap with square pixels, or
// without both resolutions, keeps its own size. The height stays within 1 and
// kMaxShapedSide whatever the ratio.
ShapedSize ShapedSizeOf(const TBitmap& bitmap);
