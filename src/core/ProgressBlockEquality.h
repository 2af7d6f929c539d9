#pragma once
// Two progress blocks compared field by field, for the core's tests: the bar only draws
// the blocks it is given and never compares two.
#include "ProgressBlocks.h"

inline bool operator==(const ProgressBlock& a, const ProgressBlock& b)
{
    return a.Left == b.Left && a.Width == b.Width && a.Color == b.Color;
}
