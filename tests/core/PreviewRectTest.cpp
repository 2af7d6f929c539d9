#include "PreviewRect.h"

#include <gtest/gtest.h>

struct PreviewCase {
    std::uint32_t w, h;
    Rect expected;
};

class PreviewRectTable : public testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewRectTable, ShrinksToFitAndCentres)
{
    const auto& c = GetParam();
    EXPECT_EQ(PreviewRect(c.w, c.h, 273, 233), c.expected);
}

INSTANTIATE_TEST_SUITE_P(View273x233, PreviewRectTable, testing::Values(
    PreviewCase{100, 50, {86, 91, 186, 141}},      // smaller: own size, centred
    PreviewCase{273, 233, {0, 0, 273, 233}},       // exactly the view
    PreviewCase{2000, 1000, {0, 48, 273, 184}},    // wider than tall: width first
    PreviewCase{500, 500, {20, 0, 253, 233}},      // square: height first
    PreviewCase{300, 290, {16, 0, 257, 233}},      // wider: width first gives 263 rows, too many
    PreviewCase{100, 240, {88, 0, 185, 233}},      // taller than the view only
    PreviewCase{280, 10, {0, 112, 273, 121}},      // wider than the view only
    PreviewCase{1, 100000, {136, 0, 136, 233}}));  // a sliver rounds down to no width
