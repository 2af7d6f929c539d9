#pragma once
// What a page is drawn for, as the window shows it: the page layout and the printer line.
#include "PageLayout.h"
#include "PrintRunWindow.h"

#include <string>

// A page drawn ahead goes out as drawn only while these are equal to the ones it was
// drawn for. The printer line belongs here beside the layout: the page ahead is prepared
// for the printer the line picks as it starts, with that printer's paper and margins,
// and a line changed since may pick another printer (or the default standing in for a
// line naming none), so the page is drawn anew for it.
struct PageChoices {
    PageLayout layout;
    std::string printerLine;

    bool operator==(const PageChoices&) const = default;
};

// The page choices as the window shows them now.
PageChoices ReadPageChoices(PrintRunChoices& list);
