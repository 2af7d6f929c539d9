#pragma once
// The bitmap's pixels seen as a QImage, without a copy: the words already have the
// layout of QImage::Format_RGB32 (the alpha byte is ignored). The image borrows the
// bitmap's memory: it must not outlive the bitmap, and it is read-only.
#include "Bitmap.h"
#include "Exception.h"
#include "Rect.h"
#include "TiffLoader.h"

#include <QImage>

#include <memory>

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
// and freed with its last copy. No pixel is copied. A bitmap QImage cannot describe
// (a row of more than about 67 million pixels) is freed at once and refused with the
// loader's message.
inline QImage BitmapImageOwning(TBitmap&& bitmap)
{
    if (bitmap.Empty())
        return QImage();
    auto owner = std::make_unique<TBitmap>(std::move(bitmap));
    QImage image(reinterpret_cast<uchar*>(owner->Pixels()), int(owner->Width()), int(owner->Height()),
                 qsizetype(owner->Width()) * 4, QImage::Format_RGB32,
                 [](void* info) { delete static_cast<TBitmap*>(info); }, owner.get());
    // Qt calls the clean-up only for an image it made.
    if (image.isNull())
        throw Exception(kCannotCreateBitmap);
    owner.release();
    return image;
}
