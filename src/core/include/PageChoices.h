#pragma once
// What a page is drawn with, as the window shows it: the switches and the printer line.
#include "PrintRunWindow.h"

#include <string>

struct PageChoices {
    bool fit = false;
    bool center = false;
    std::string printerLine;

    // Whether a page drawn with `drawn` is the one these choices draw: the centre
    // switch plays no part in an unscaled copy.
    bool SamePageAs(const PageChoices& drawn) const
    {
        return fit == drawn.fit && (!fit || center == drawn.center) && printerLine == drawn.printerLine;
    }
};

// The page choices as the window shows them now.
PageChoices ReadPageChoices(PrintRunChoices& list);
