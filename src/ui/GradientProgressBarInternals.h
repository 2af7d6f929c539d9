#pragma once
// What the tests do to the progress bar that the window does not: give it another range
// than 0..100.
#include "GradientProgressBar.h"

#include <algorithm>

struct GradientProgressBarInternals {
    // The other end follows when it would lie beyond the new one; the position is then
    // kept within the range, as SetPosition keeps it.
    static void SetMin(GradientProgressBar& bar, int min)
    {
        bar.min_ = min;
        bar.max_ = std::max(bar.max_, bar.min_);
        bar.SetPosition(bar.position_);
    }
    static void SetMax(GradientProgressBar& bar, int max)
    {
        bar.max_ = max;
        bar.min_ = std::min(bar.min_, bar.max_);
        bar.SetPosition(bar.position_);
    }
};
