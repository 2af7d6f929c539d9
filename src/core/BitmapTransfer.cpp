#include "BitmapTransfer.h"

void DrawBitmapStretched(TCanvas& canvas, const TRect& rect, const TBitmap& bitmap)
{
    // The whole bitmap goes to the device in one call at its own resolution; the
    // device scales it into the rectangle.
    canvas.StretchDIBits(rect, bitmap);
}

void CopyBitmapUnscaled(TCanvas& canvas, const TBitmap& bitmap)
{
    const TRect whole{0, 0, static_cast<std::int32_t>(bitmap.Width()),
                      static_cast<std::int32_t>(bitmap.Height())};
    canvas.CopyRect(whole, bitmap, whole);
}
