#include "ImageLimits.h"

bool BitmapFits(std::uint32_t width, std::uint32_t height, std::uint64_t availableBytes, const ImageLimits& limits)
{
    // width x height x 4 can pass 2^64, so the ceiling is checked on the pixel count.
    const std::uint64_t pixels = std::uint64_t(width) * height;  // < 2^64
    if (pixels > limits.maxBitmapBytes / 4)
        return false;
    const std::uint64_t needed = pixels * (4 + kPrintHeadroomBytesPerPixel);  // pixels < 2^29
    return needed <= availableBytes;
}
