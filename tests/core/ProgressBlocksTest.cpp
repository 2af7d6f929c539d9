/*
 * Pins the arithmetic of a progress bar: a position in a range becomes a percentage or a filled
 * width, and a filled width becomes a list of coloured blocks. Each function is checked on its own
 * against numbers worked out by hand.
 */
#include "ProgressBlocks.h"
#include "ProgressBlockEquality.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressPercent, IsThePositionsShareOfTheRangeRoundedDown)
{
    struct Case {
        int position, min, max, percent;
    };
    // 2 of 3 gives 66 because nothing rounds up, and a range of no length such as 7..7 gives 0
    // instead of a division by zero.
    const Case cases[] = {
        {0, 0, 100, 0}, {33, 0, 100, 33}, {100, 0, 100, 100}, {1, 0, 3, 33},
        {2, 0, 3, 66},  {15, 10, 20, 50}, {7, 7, 7, 0},      {-50, -100, 0, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.position, c.min, c.max), c.percent)
            << c.position << " in " << c.min << ".." << c.max;
}

TEST(ProgressFilledWidth, ScalesThePositionToTheWidthRoundedDown)
{
    EXPECT_EQ(ProgressFilledWidth(0, 0, 100, 551), 0);
    EXPECT_EQ(ProgressFilledWidth(50, 0, 100, 551), 275);
    EXPECT_EQ(ProgressFilledWidth(100, 0, 100, 551), 551);
    EXPECT_EQ(ProgressFilledWidth(1, 0, 3, 551), 183);
    EXPECT_EQ(ProgressFilledWidth(5, 5, 5, 551), 0);
}

TEST(ProgressBlocks, BlocksOfFifteenWithOnePixelGapsStepFromStartToEndColour)
{
    EXPECT_TRUE(ProgressBlocks(0, 0x00FFFF, 0x000080).empty());
    EXPECT_EQ(ProgressBlocks(10, 0x00FFFF, 0x000080), (std::vector<ProgressBlock>{{0, 10, 0x00FFFF}}));
    EXPECT_EQ(ProgressBlocks(16, 0x00FFFF, 0x000080), (std::vector<ProgressBlock>{{0, 15, 0x00FFFF}}));
    // The middle of three blocks lies halfway between the colours: green 127.5 becomes 0x80 and
    // blue 191.5 becomes 0xC0.
    EXPECT_EQ(ProgressBlocks(33, 0x00FFFF, 0x000080),
              (std::vector<ProgressBlock>{{0, 15, 0x00FFFF}, {16, 15, 0x0080C0}, {32, 1, 0x000080}}));

    const std::vector<ProgressBlock> full = ProgressBlocks(551, 0x00FFFF, 0x000080);
    ASSERT_EQ(full.size(), 35u);
    // 34 steps of 16 pixels reach 544, which leaves 7 of the 551 pixels for the last block.
    EXPECT_EQ(full.back(), (ProgressBlock{544, 7, 0x000080}));
    for (std::size_t i = 1; i < full.size(); ++i) {
        EXPECT_EQ(full[i].Left, full[i - 1].Left + 16);
        const std::uint32_t blue = full[i].Color & 0xFF;
        EXPECT_LE(blue, full[i - 1].Color & 0xFF);  // aqua to navy: blue falls, red stays 0
        EXPECT_EQ(full[i].Color >> 16, 0u);
    }
}

}
