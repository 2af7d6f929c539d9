/*
 * Checks the arithmetic that fits an image onto a printed page: first fixed rows that can be
 * worked out by hand, then random sizes that test the general promise.
 */
#include "PrintRect.h"

#include <gtest/gtest.h>

#include <random>

struct PlacementCase {
    std::uint32_t w, h;
    int pw, ph;
    bool center;
    Rect expected;
};

class PrintRectTable : public testing::TestWithParam<PlacementCase> {};

TEST_P(PrintRectTable, GivesTheRectangle)
{
    const auto& c = GetParam();
    EXPECT_EQ(ComputePrintRect(c.w, c.h, c.pw, c.ph, c.center), c.expected);
}

// The row of 1 by 2 on 4760 by 6814: the factors are 4760 and 6814 / 2 = 3407, the smaller one
// wins and gives 3407 by 6814. Left is (4760 - 3407) / 2 = 676.5, cut to 676, and right is 676 +
// 3407 = 4083.
INSTANTIATE_TEST_SUITE_P(Page, PrintRectTable, testing::Values(
    PlacementCase{1700, 2200, 4760, 6814, true, {0, 327, 4759, 6486}},
    PlacementCase{1700, 2200, 4760, 6814, false, {0, 0, 4759, 6159}},
    PlacementCase{2480, 3508, 4760, 6814, true, {0, 40, 4759, 6773}},
    PlacementCase{100, 50, 4760, 6814, true, {0, 2217, 4759, 4596}},
    PlacementCase{1728, 2200, 4800, 6600, true, {0, 244, 4799, 6355}},
    PlacementCase{3, 3, 10, 10, true, {0, 0, 9, 9}},
    PlacementCase{2400, 3000, 4800, 6600, true, {0, 300, 4800, 6300}},
    PlacementCase{1000, 1000, 4760, 6814, true, {0, 1027, 4760, 5787}},
    PlacementCase{1, 2, 4760, 6814, true, {676, 0, 4083, 6814}},
    PlacementCase{3000, 7000, 4760, 6814, true, {920, 0, 3840, 6813}}));

// Whatever the sizes, the image keeps inside the page and touches two opposite
// edges, or misses them by the one pixel that the single-precision factor loses.
TEST(PrintRect, FittedSideIsThePageSideOrOneShort)
{
    // The fixed seed repeats the same sizes with the same standard library, so a failing pair can
    // be run again.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::uint32_t> image(1, 20000);
    std::uniform_int_distribution<int> page(100, 10000);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t w = image(random), h = image(random);
        const int pw = page(random), ph = page(random);
        const Rect r = ComputePrintRect(w, h, pw, ph, true);
        ASSERT_GE(r.Left, 0);
        ASSERT_GE(r.Top, 0);
        ASSERT_LE(r.Right, pw);
        ASSERT_LE(r.Bottom, ph);
        const bool widthFits = r.Width() == pw || r.Width() == pw - 1;
        const bool heightFits = r.Height() == ph || r.Height() == ph - 1;
        ASSERT_TRUE(widthFits || heightFits) << w << "x" << h << " on " << pw << "x" << ph;
    }
}
