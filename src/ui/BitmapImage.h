#pragma once
#include "Bitmap.h"
#include "Exception.h"
#include "TiffLoader.h"

#include <QImage>

#include <memory>

// The bitmap's pixels as a QImage that owns them: the bitmap is moved into the image
// and freed with its last copy. No pixel is copied: the words already have the layout
// of QImage::Format_RGB32 (the alpha byte is ignored), or, for a bitmap with an alpha
// channel, of QImage::Format_ARGB32_Premultiplied (QImage::Format_ARGB32 for straight
// alpha). A bitmap QImage cannot describe
// (a row of more than about 67 million pixels) is freed at once and refused with the
// loader's message.
inline QImage BitmapImageOwning(TBitmap&& bitmap)
{
    if (bitmap.Empty())
        return QImage();
    auto owner = std::make_unique<TBitmap>(std::move(bitmap));
    const QImage::Format format = owner->StraightAlpha() ? QImage::Format_ARGB32
                                  : owner->HasAlpha()      ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32;
    QImage image(reinterpret_cast<uchar*>(owner->Pixels()), int(owner->Width()), int(owner->Height()),
                 qsizetype(owner->Width()) * 4, format,
                 [](void* info) { delete static_cast<TBitmap*>(info); }, owner.get());
    // Qt calls the clean-up only for an image it made.
    if (image.isNull())
        throw Exception(kCannotCreateBitmap);
    owner.release();
    return image;
}
