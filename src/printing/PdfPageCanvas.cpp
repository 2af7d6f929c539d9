#include "PdfPageCanvas.h"

#include "PackingReservation.h"
#include "PdfPage.h"

#include <algorithm>

namespace {

// Images from this size on are put into the page off the window's thread (a 300-dpi
// page takes a few hundred milliseconds); smaller ones take less than starting a thread.
constexpr std::uint64_t kOffThreadPixels = 1u << 20;

Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
           std::min(a.Bottom, b.Bottom)};
    if (r.Width() <= 0 || r.Height() <= 0)
        return Rect{};
    return r;
}

Rect Shift(const Rect& r, std::int32_t dx, std::int32_t dy)
{
    return Rect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool IsEmpty(const Rect& r)
{
    return r.Width() <= 0 || r.Height() <= 0;
}

}  // namespace

PdfPageCanvas::PdfPageCanvas(PdfPage& page, const Rect& printable, WorkRunner& runner)
    : page_(page), printable_(printable), area_{0, 0, printable.Width(), printable.Height()}, runner_(runner)
{
}

void PdfPageCanvas::Draw(const Rect& dest, const TBitmap& bitmap, const Rect& part, bool clipToPage)
{
    const std::uint64_t pixels = std::uint64_t(part.Width()) * std::uint64_t(part.Height());
    // Held until the image is packed: its memory is touched by then.
    const MemoryReservation packing = ReservePackingMemory(std::uint64_t(part.Width()), std::uint64_t(part.Height()));
    const auto draw = [&] {
        page_.DrawImage(bitmap, part, Shift(dest, printable_.Left, printable_.Top), clipToPage ? &printable_ : nullptr);
    };
    if (pixels < kOffThreadPixels)
        draw();
    else
        runner_.Run(draw, WhileWorking::HoldUserInput);
}

void PdfPageCanvas::DrawScaled(const Rect& dest, const TBitmap& bitmap)
{
    if (bitmap.Empty() || dest.Width() == 0 || dest.Height() == 0)
        return;
    Draw(dest, bitmap, Rect{0, 0, std::int32_t(bitmap.Width()), std::int32_t(bitmap.Height())}, false);
}

void PdfPageCanvas::CopyUnscaled(const Rect& dest, const TBitmap& bitmap, const Rect& src)
{
    const Rect whole{0, 0, std::int32_t(bitmap.Width()), std::int32_t(bitmap.Height())};
    if (dest.Width() != src.Width() || dest.Height() != src.Height()) {
        const Rect part = Intersect(src, whole);
        if (IsEmpty(part) || IsEmpty(dest))
            return;
        Draw(dest, bitmap, part, true);
        return;
    }
    // Same size: one bitmap pixel per device pixel. Cut both rectangles alike, first
    // to the bitmap, then to the printable area, so only the visible part is sent.
    const std::int32_t dx = dest.Left - src.Left;
    const std::int32_t dy = dest.Top - src.Top;
    const Rect part = Intersect(Intersect(src, whole), Shift(area_, -dx, -dy));
    if (IsEmpty(part))
        return;
    Draw(Shift(part, dx, dy), bitmap, part, false);
}
