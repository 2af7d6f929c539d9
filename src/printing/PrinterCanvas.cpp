#include "PrinterCanvas.h"

#include "BitmapImage.h"
#include "MemoryGuard.h"

#include <QPainter>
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

TPrinterCanvas::TPrinterCanvas(QPainter& painter, int pageWidth, int pageHeight)
    : painter_(painter), page_{0, 0, pageWidth, pageHeight}
{
}

void TPrinterCanvas::Draw(const TRect& dest, const TBitmap& bitmap, const TRect& part)
{
    CheckTransferMemory(std::uint64_t(part.Width()) * std::uint64_t(part.Height()));
    painter_.drawImage(QRectF(dest.Left, dest.Top, dest.Width(), dest.Height()), BitmapImage(bitmap, part));
}

void TPrinterCanvas::StretchDIBits(const TRect& dest, const TBitmap& bitmap)
{
    if (bitmap.Empty() || dest.Width() == 0 || dest.Height() == 0)
        return;
    Draw(dest, bitmap, TRect{0, 0, std::int32_t(bitmap.Width()), std::int32_t(bitmap.Height())});
}

void TPrinterCanvas::CopyRect(const TRect& dest, const TBitmap& bitmap, const TRect& src)
{
    const TRect whole{0, 0, std::int32_t(bitmap.Width()), std::int32_t(bitmap.Height())};
    if (dest.Width() != src.Width() || dest.Height() != src.Height()) {
        const TRect part = Intersect(src, whole);
        if (IsEmpty(part) || IsEmpty(dest))
            return;
        painter_.save();
        painter_.setClipRect(QRect(page_.Left, page_.Top, page_.Width(), page_.Height()));
        Draw(dest, bitmap, part);
        painter_.restore();
        return;
    }
    // Same size: one bitmap pixel per device pixel. Cut both rectangles alike, first
    // to the bitmap, then to the printable area, so only the visible part is sent.
    const std::int32_t dx = dest.Left - src.Left;
    const std::int32_t dy = dest.Top - src.Top;
    const TRect part = Intersect(Intersect(src, whole), Shift(page_, -dx, -dy));
    if (IsEmpty(part))
        return;
    Draw(Shift(part, dx, dy), bitmap, part);
}
