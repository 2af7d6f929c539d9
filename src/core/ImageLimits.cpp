#include "ImageLimits.h"

std::optional<std::uint64_t> BitmapNeedBytes(std::uint32_t width, std::uint32_t height, const ImageLimits& limits)
{
    // width x height x 4 can pass 2^64, so the ceiling is checked on the pixel count.
    const std::uint64_t pixels = std::uint64_t(width) * height;  // < 2^64
    if (pixels > limits.maxBitmapBytes / 4)
        return std::nullopt;
    return pixels * (4 + kPrintHeadroomBytesPerPixel);  // at most 2.5 x limits.maxBitmapBytes
}
