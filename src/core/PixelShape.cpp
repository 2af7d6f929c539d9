#include "PixelShape.h"

#include <cmath>

ShapedSize ShapedSizeOf(const TBitmap& bitmap)
{
    ShapedSize size{bitmap.Width(), bitmap.Height()};
    const double x = bitmap.XResolution();
    const double y = bitmap.YResolution();
    if (bitmap.Empty() || !std::isfinite(x) || !std::isfinite(y) || !(x > 0) || !(y > 0) || x == y)
        return size;
    // In extended precision no finite ratio of doubles overflows, and any height
    // times it stays finite.
    const long double rows = std::round(static_cast<long double>(size.height) * (static_cast<long double>(x) / y));
    if (rows < 1)
        size.height = 1;
    else if (rows > kMaxShapedSide)
        size.height = kMaxShapedSide;
    else
        size.height = static_cast<std::uint32_t>(rows);
    return size;
}
