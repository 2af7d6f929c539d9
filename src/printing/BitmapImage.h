#pragma once
// The bitmap's pixels seen as a QImage, without a copy: the words already have the
// layout of QImage::Format_RGB32 (the alpha byte is ignored). The image borrows the
// bitmap's memory: it must not outlive the bitmap, and it is read-only.
#include "Bitmap.h"
#include "Rect.h"

#include <QImage>

inline QImage BitmapImage(const TBitmap& bitmap)
{
    if (bitmap.Empty())
        return QImage();
    return QImage(reinterpret_cast<const uchar*>(bitmap.Pixels()), int(bitmap.Width()), int(bitmap.Height()),
                  qsizetype(bitmap.Width()) * 4, QImage::Format_RGB32);
}

// The part of the bitmap covered by part, which must lie inside the bitmap.
inline QImage BitmapImage(const TBitmap& bitmap, const TRect& part)
{
    if (part.Width() <= 0 || part.Height() <= 0)
        return QImage();
    return QImage(reinterpret_cast<const uchar*>(bitmap.ScanLine(std::uint32_t(part.Top)) + part.Left),
                  part.Width(), part.Height(), qsizetype(bitmap.Width()) * 4, QImage::Format_RGB32);
}

// The bitmap's pixels as a QImage that owns them: the bitmap is moved into the image
// and freed with its last copy. No pixel is copied.
inline QImage BitmapImageOwning(TBitmap&& bitmap)
{
    if (bitmap.Empty())
        return QImage();
    auto* owner = new TBitmap(std::move(bitmap));
    return QImage(reinterpret_cast<uchar*>(owner->Pixels()), int(owner->Width()), int(owner->Height()),
                  qsizetype(owner->Width()) * 4, QImage::Format_RGB32,
                  [](void* info) { delete static_cast<TBitmap*>(info); }, owner);
}
