#pragma once
// The progress bar's arithmetic: its percentage and the coloured blocks of its filled part.
#include <cstdint>
#include <vector>

// One block of the filled part: Left and Width in pixels from the bar's inner left
// edge, Color as 0xRRGGBB.
struct ProgressBlock {
    int Left = 0;
    int Width = 0;
    std::uint32_t Color = 0;
};

constexpr int ProgressBlockWidth = 15;
constexpr int ProgressBlockGap = 1;

// (position - min) * 100 div (max - min); 0 for an empty range.
int ProgressPercent(int position, int min, int max);

// How many of width pixels the position fills: (position - min) * width div (max - min).
int ProgressFilledWidth(int position, int min, int max, int width);

// Blocks of ProgressBlockWidth pixels with ProgressBlockGap between them covering
// filledWidth pixels (the last one cut off at the filled end), their colours stepping
// evenly from startColor in the first block to endColor in the last.
std::vector<ProgressBlock> ProgressBlocks(int filledWidth, std::uint32_t startColor,
                                          std::uint32_t endColor);
