#pragma once
// What the tests do with the preview that the window does not: read the picture it
// shows, and show one without fitting it first.
#include "PreviewPicture.h"

struct PreviewPictureInternals {
    static const QImage& Picture(const PreviewPicture& view) { return view.picture_; }
    // Shows picture, of square pixels, shrinking it here.
    static void SetPicture(PreviewPicture& view, const QImage& picture)
    {
        view.SetPicture(picture, picture.size(),
                        PreviewPicture::FitToArea(picture, picture.size(), view.size(), view.devicePixelRatioF()));
    }
};
