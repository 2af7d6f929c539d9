#include "ImageLimits.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct NeedCase {
    std::uint32_t width;
    std::uint32_t height;
    std::optional<std::uint64_t> need;  // nothing: over the ceiling
};

TEST(ImageLimits, BitmapNeedsItsPixelsAndThePrintingHeadroomUpToTheCeiling)
{
    const ImageLimits limits = kImageLimits;
    ASSERT_EQ(limits.maxBitmapBytes % 4, 0u);
    const std::uint32_t ceilingPixels = std::uint32_t(limits.maxBitmapBytes / 4);
    const std::uint64_t a4 = 4960ull * 7016 * 4;  // A4 at 600 dpi: 139 MB
    const NeedCase table[] = {
        {1, 1, 10},
        {4960, 7016, a4 * 5 / 2},               // the bitmap and one and a half again
        {1, ceilingPixels, std::uint64_t(ceilingPixels) * 10},  // at the ceiling
        {1, ceilingPixels + 1, std::nullopt},
        {ceilingPixels + 1, 1, std::nullopt},
        {100000, 100000, std::nullopt},
        {0xFFFFFFFF, 0xFFFFFFFF, std::nullopt},  // no overflow in the arithmetic
        {0, 1000, 0},                            // nothing to hold
    };
    for (const NeedCase& c : table)
        EXPECT_EQ(BitmapNeedBytes(c.width, c.height, limits), c.need) << c.width << "x" << c.height;
}

TEST(ImageLimits, SmallerLimitsAreHonoured)
{
    const ImageLimits small{4000, 4000, 4000};
    EXPECT_EQ(BitmapNeedBytes(10, 100, small), 10000u);
    EXPECT_EQ(BitmapNeedBytes(10, 101, small), std::nullopt);
}

}  // namespace
