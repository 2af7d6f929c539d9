#include "BitmapTransfer.h"

void DrawBitmapStretched(PageCanvas& canvas, const Rect& rect, const TBitmap& bitmap)
{
    // The whole bitmap goes to the device in one call at its own resolution; the
    // device scales it into the rectangle.
    canvas.DrawScaled(rect, bitmap);
}

void CopyBitmapUnscaled(PageCanvas& canvas, const TBitmap& bitmap)
{
    const Rect whole{0, 0, static_cast<std::int32_t>(bitmap.Width()),
                     static_cast<std::int32_t>(bitmap.Height())};
    canvas.CopyUnscaled(whole, bitmap, whole);
}
