#pragma once
// Where a print run puts a bitmap on the page, and how: fitted to the printable area
// (centred or at the corner) or pixel for pixel. Either way its pixels keep the shape
// its file gives them (ShapedSizeOf).
#include "Bitmap.h"
#include "PageLayout.h"
#include "PixelShape.h"
#include "PrintRect.h"
#include "Printer.h"
#include "Rect.h"

// The whole bitmap stretched into rect on the canvas, handed to the device in one call
// at its own resolution.
inline void DrawBitmapStretched(PageCanvas& canvas, const Rect& rect, const TBitmap& bitmap)
{
    canvas.DrawScaled(rect, bitmap);
}

// The bitmap one pixel per device pixel across at the top-left corner of the canvas,
// its rows as dense as its columns: a bitmap whose pixels are not square covers its
// shaped size, otherwise exactly its own.
inline void CopyBitmapUnscaled(PageCanvas& canvas, const TBitmap& bitmap)
{
    const Rect whole{0, 0, static_cast<std::int32_t>(bitmap.Width()), static_cast<std::int32_t>(bitmap.Height())};
    const ShapedSize shaped = ShapedSizeOf(bitmap);
    const Rect dest{0, 0, static_cast<std::int32_t>(shaped.width), static_cast<std::int32_t>(shaped.height)};
    canvas.CopyUnscaled(dest, bitmap, whole);
}

// The rectangle the bitmap is fitted into on a printable area of pageWidth x pageHeight:
// the largest of its shaped size's aspect, at the corner or centred.
inline Rect FittedRect(const TBitmap& bitmap, int pageWidth, int pageHeight, bool center)
{
    const ShapedSize shaped = ShapedSizeOf(bitmap);
    return ComputePrintRect(shaped.width, shaped.height, pageWidth, pageHeight, center);
}

// The bitmap on a page whose printable area is pageWidth x pageHeight, as a print run
// puts it there, the page drawn ahead as the page drawn at its turn: as the layout
// asks, fitted (centred or at the corner) or pixel for pixel.
inline void PutOnPage(PageCanvas& canvas, const TBitmap& bitmap, const PageLayout& layout, int pageWidth,
                      int pageHeight)
{
    if (layout.Fit())
        DrawBitmapStretched(canvas, FittedRect(bitmap, pageWidth, pageHeight, layout.Center()), bitmap);
    else
        CopyBitmapUnscaled(canvas, bitmap);
}
