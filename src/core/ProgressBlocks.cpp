/*
 * Turns a progress position into a percentage or a filled pixel width, and such a width into
 * coloured blocks.
 */
#include "ProgressBlocks.h"

#include <algorithm>

namespace {

std::uint32_t Channel(std::uint32_t color, int shift)
{
    return (color >> shift) & 0xFF;
}

// The colour of block index of count: start for the first, end for the last.
std::uint32_t StepColor(std::uint32_t start, std::uint32_t end, int index, int count)
{
    if (count < 2)
        return start;
    std::uint32_t color = 0;
    for (int shift : {16, 8, 0}) {
        const int from = static_cast<int>(Channel(start, shift));
        const int to = static_cast<int>(Channel(end, shift));
        // Multiplied before dividing, so the last block gets exactly the end value: 200 to 100
        // over 5 blocks gives 200, 175, 150, 125, 100.
        const int value = from + (to - from) * index / (count - 1);
        color |= static_cast<std::uint32_t>(value) << shift;
    }
    return color;
}

}

int ProgressPercent(int position, int min, int max)
{
    if (max <= min)
        return 0;
    // Widened so that neither the range nor the product overflows int. Not clamped: position 150
    // in 0 to 100 gives 150.
    return static_cast<int>((static_cast<long long>(position) - min) * 100 / (static_cast<long long>(max) - min));
}

int ProgressFilledWidth(int position, int min, int max, int width)
{
    if (max <= min || width <= 0)
        return 0;
    const long long filled =
        (static_cast<long long>(position) - min) * width / (static_cast<long long>(max) - min);
    // Clamped, unlike the percentage: a position below min fills nothing, one above max the whole
    // width.
    return static_cast<int>(std::clamp<long long>(filled, 0, width));
}

std::vector<ProgressBlock> ProgressBlocks(int filledWidth, std::uint32_t startColor,
                                          std::uint32_t endColor)
{
    constexpr int pitch = ProgressBlockWidth + ProgressBlockGap;
    // Rounded up so that a begun block counts: were the pitch 10, a width of 21 would give 3
    // blocks.
    const int count = filledWidth <= 0 ? 0 : (filledWidth + pitch - 1) / pitch;
    std::vector<ProgressBlock> blocks;
    blocks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int left = i * pitch;
        blocks.push_back({left, std::min(ProgressBlockWidth, filledWidth - left),
                          StepColor(startColor, endColor, i, count)});
    }
    return blocks;
}
