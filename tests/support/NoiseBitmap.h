#pragma once
// A bitmap of pseudo-random pixels: it does not compress, so a document holding it is
// large and takes several pieces to upload.
#include "Bitmap.h"

#include <cstdint>

inline TBitmap NoiseBitmap(std::uint32_t width, std::uint32_t height)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    std::uint32_t state = 12345;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        bitmap.Pixels()[i] = state;
    }
    return bitmap;
}
