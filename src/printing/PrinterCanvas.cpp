/*
 * Places bitmaps on a PDF page. Both drawing calls work out a bitmap part and a target relative to
 * the printable area; Draw then moves the target to paper coordinates and hands both to the page.
 * StretchDIBits takes the whole bitmap, while CopyRect cuts first and draws nothing when no part
 * is left.
 */
#include "PrinterCanvas.h"

#include "MemoryGuard.h"
#include "PdfPage.h"

#include <algorithm>

namespace {

TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.Width() <= 0 || r.Height() <= 0)
        return TRect{};
    return r;
}

TRect Shift(const TRect& r, std::int32_t dx, std::int32_t dy)
{
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool IsEmpty(const TRect& r)
{
    return r.Width() <= 0 || r.Height() <= 0;
}

}  // namespace

TPrinterCanvas::TPrinterCanvas(TPdfPage& page, const TRect& printable, const std::function<void()>& idle)
    : page_(page), printable_(printable), area_{0, 0, printable.Width(), printable.Height()}, idle_(idle)
{
}

void TPrinterCanvas::Draw(const TRect& dest, const TBitmap& bitmap, const TRect& part, bool clipToPage)
{
    // Widened before multiplying, so the pixel count of a large part cannot overflow 32 bits.
    CheckTransferMemory(std::uint64_t(part.Width()) * std::uint64_t(part.Height()));
    page_.DrawImage(bitmap, part, Shift(dest, printable_.Left, printable_.Top), clipToPage ? &printable_ : nullptr,
                    idle_);
}

void TPrinterCanvas::StretchDIBits(const TRect& dest, const TBitmap& bitmap)
{
    if (bitmap.Empty() || dest.Width() == 0 || dest.Height() == 0)
        return;
    Draw(dest, bitmap, TRect{0, 0, std::int32_t(bitmap.Width()), std::int32_t(bitmap.Height())}, false);
}

void TPrinterCanvas::CopyRect(const TRect& dest, const TBitmap& bitmap, const TRect& src)
{
    const TRect whole{0, 0, std::int32_t(bitmap.Width()), std::int32_t(bitmap.Height())};
    if (dest.Width() != src.Width() || dest.Height() != src.Height()) {
        const TRect part = Intersect(src, whole);
        if (IsEmpty(part) || IsEmpty(dest))
            return;
        // When scaling, the printable edge can fall inside a bitmap pixel, so the page clips
        // instead of the part being cut.
        Draw(dest, bitmap, part, true);
        return;
    }
    // Same size: one bitmap pixel per device pixel. Cut both rectangles alike, first
    // to the bitmap, then to the printable area, so only the visible part is sent.
    const std::int32_t dx = dest.Left - src.Left;
    const std::int32_t dy = dest.Top - src.Top;
    // The area is moved into bitmap coordinates: with src 0..100, dest 950..1050 and an area 1000
    // wide, dx is 950, the area becomes -950..50, and part 0..50 lands on 950..1000.
    const TRect part = Intersect(Intersect(src, whole), Shift(area_, -dx, -dy));
    if (IsEmpty(part))
        return;
    Draw(Shift(part, dx, dy), bitmap, part, false);
}
