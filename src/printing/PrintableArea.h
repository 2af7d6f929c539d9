#pragma once
// Where the printable area lies on the paper, in device pixels.
#include "Rect.h"

class QPageLayout;

// The printable area of the layout's paper and orientation at the given resolution,
// in device pixels from the paper's top-left corner: the paper less the printer's own
// margins (the layout's minimum margins, which the print device gives for the paper
// upright). In landscape the margins turn with the paper, as for a printer that turns
// landscape pages by +90 degrees: the upright bottom margin becomes the left one.
Rect PrintableArea(const QPageLayout& layout, int resolution);
