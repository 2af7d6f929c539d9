// The loader gives every bitmap head-room for printing it by a figure of its own: that
// must still cover what packing the bitmap for the print document costs.
#include "ImageLimits.h"
#include "PackingCost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

struct BitmapSize {
    std::uint32_t width;
    std::uint32_t height;
};

TEST(PackingCost, TheLoadersHeadroomCoversPackingTheBitmapTwice)
{
    EXPECT_GE(kPrintHeadroomBytesPerPixel, 2 * kPackingBytesPerPixel);
    const std::uint32_t ceilingPixels = std::uint32_t(kImageLimits.maxBitmapBytes / 4);
    const BitmapSize table[] = {
        {1, 1},
        {4960, 7016},             // A4 at 600 dpi
        {1, ceilingPixels},       // one column up to the ceiling
        {ceilingPixels, 1},       // one row up to the ceiling
        {19866, 25165},           // about A0 at 570 dpi, under the ceiling
    };
    for (const BitmapSize& size : table) {
        const std::uint64_t pixels = std::uint64_t(size.width) * size.height;
        const std::optional<std::uint64_t> need = BitmapNeedBytes(size.width, size.height);
        ASSERT_TRUE(need) << size.width << "x" << size.height;
        const std::uint64_t headroom = *need - 4 * pixels;
        EXPECT_GE(headroom, 2 * kPackingBytesPerPixel * pixels) << size.width << "x" << size.height;
        // What packing takes beyond the threads' fixed buffers, at least once.
        EXPECT_GE(headroom, PackingBytes(size.width, size.height) - PackingBytes(size.width, 0))
            << size.width << "x" << size.height;
    }
}

}  // namespace
