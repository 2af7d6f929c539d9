#include "ImageLimits.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t available;
    bool fits;
};

constexpr std::uint64_t kGiB = 1ull << 30;

TEST(ImageLimits, BitmapFitsUnderTheCeilingAndTheAvailableMemory)
{
    const ImageLimits limits = kImageLimits;
    ASSERT_EQ(limits.maxBitmapBytes % 4, 0u);
    const std::uint32_t ceilingPixels = std::uint32_t(limits.maxBitmapBytes / 4);
    const std::uint64_t a4 = 4960ull * 7016 * 4;  // A4 at 600 dpi: 139 MB
    const FitCase table[] = {
        {1, 1, kGiB, true},
        {4960, 7016, kGiB, true},
        {4960, 7016, a4 * 5 / 2, true},          // exactly the bitmap and one and a half again
        {4960, 7016, a4 * 5 / 2 - 1, false},
        {1, ceilingPixels, 64 * kGiB, true},     // at the ceiling
        {1, ceilingPixels + 1, 64 * kGiB, false},
        {ceilingPixels + 1, 1, 64 * kGiB, false},
        {100000, 100000, ~0ull, false},
        {0xFFFFFFFF, 0xFFFFFFFF, ~0ull, false},  // no overflow in the arithmetic
        {1000, 1000, 0, false},
        {0, 1000, 0, true},                      // nothing to hold
    };
    for (const FitCase& c : table)
        EXPECT_EQ(BitmapFits(c.width, c.height, c.available, limits), c.fits)
            << c.width << "x" << c.height << " with " << c.available;
}

TEST(ImageLimits, SmallerLimitsAreHonoured)
{
    const ImageLimits small{4000, 4000, 4000};
    EXPECT_TRUE(BitmapFits(10, 100, ~0ull, small));
    EXPECT_FALSE(BitmapFits(10, 101, ~0ull, small));
}

}  // namespace
