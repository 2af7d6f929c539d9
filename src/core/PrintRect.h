#pragma once
#include "Rect.h"

#include <cstdint>

// The largest rectangle with the bitmap's aspect ratio that fits the printable area
// pageWidth x pageHeight, at its top-left corner or centred. The factors are
// rounded once to single precision and the products truncated, so a fitted side is
// the page side or one pixel short of it.
Rect ComputePrintRect(std::uint32_t width, std::uint32_t height, int pageWidth, int pageHeight,
                      bool center);
