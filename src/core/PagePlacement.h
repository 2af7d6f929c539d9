#pragma once
// Where a print run puts a bitmap on the page, and how: fitted to the printable area
// (centred or at the corner) or pixel for pixel.
#include "Bitmap.h"
#include "PrintRect.h"
#include "Printer.h"
#include "Rect.h"

// The whole bitmap stretched into rect on the canvas, handed to the device in one call
// at its own resolution.
inline void DrawBitmapStretched(PageCanvas& canvas, const Rect& rect, const TBitmap& bitmap)
{
    canvas.DrawScaled(rect, bitmap);
}

// The bitmap one pixel per device pixel at the top-left corner of the canvas.
inline void CopyBitmapUnscaled(PageCanvas& canvas, const TBitmap& bitmap)
{
    const Rect whole{0, 0, static_cast<std::int32_t>(bitmap.Width()), static_cast<std::int32_t>(bitmap.Height())};
    canvas.CopyUnscaled(whole, bitmap, whole);
}

// The bitmap on a page whose printable area is pageWidth x pageHeight, as a print run
// puts it there: fitted (centred or at the corner) or pixel for pixel.
inline void PutOnPage(PageCanvas& canvas, const TBitmap& bitmap, bool fit, bool center, int pageWidth,
                      int pageHeight)
{
    if (fit)
        DrawBitmapStretched(canvas, ComputePrintRect(bitmap.Width(), bitmap.Height(), pageWidth, pageHeight, center),
                            bitmap);
    else
        CopyBitmapUnscaled(canvas, bitmap);
}
