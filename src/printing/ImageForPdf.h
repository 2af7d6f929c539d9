#pragma once
// A part of a bitmap as the sample data of a PDF image, in the leanest form that
// keeps every pixel: 1 bit a pixel when all pixels are pure black or pure white,
// 8-bit grey when red, green and blue are equal everywhere, else 8-bit RGB. The
// alpha byte plays no part.
#include "Bitmap.h"
#include "Rect.h"

#include <cstddef>
#include <cstdint>
#include <memory>

enum class PdfPixels { Bitonal, Grey, Colour };

// One pass over the part (which must lie inside the bitmap); it stops at the first
// pixel that is not grey.
PdfPixels ClassifyPixels(const TBitmap& bitmap, const TRect& part);

struct PdfImageData {
    int width = 0;
    int height = 0;
    int bitsPerComponent = 8;
    bool grey = false;              // DeviceGray, else DeviceRGB
    // The samples, zlib-compressed (FlateDecode): zlibSize bytes. The block is sized
    // for the worst case, but only the pages written to are ever touched.
    std::unique_ptr<std::uint8_t[]> zlib;
    std::size_t zlibSize = 0;
};

// Classifies, packs and compresses the part. greyDevice: the printer prints grey only,
// so colour pixels are turned into grey with the weights Qt uses (11:16:5). Throws
// std::bad_alloc when memory runs out.
PdfImageData PackForPdf(const TBitmap& bitmap, const TRect& part, bool greyDevice);

// Bytes PackForPdf may need for a part of `pixels` pixels at most (packed samples
// plus the compressor's output buffer).
std::uint64_t PackingBytes(std::uint64_t pixels);
