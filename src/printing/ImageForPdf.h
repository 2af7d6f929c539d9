#pragma once
// A part of a bitmap as the sample data of a PDF image, in the leanest form that
// keeps every pixel: 1 bit a pixel when all pixels are pure black or pure white,
// 8-bit grey when red, green and blue are equal everywhere, else 8-bit RGB. A bitmap
// with an alpha channel (TBitmap::HasAlpha) is taken as its pixels show over the white
// paper (OverWhite.h); in any other the alpha byte plays no part.
#include "Bitmap.h"
#include "ParallelDeflate.h"
#include "Rect.h"

#include <cstddef>
#include <cstdint>
#include <optional>

enum class PdfPixels { Bitonal, Grey, Colour };

// One pass over the part (which must lie inside the bitmap), in runs of rows on up to
// `threads` threads; it stops at the first pixel that is not grey.
PdfPixels ClassifyPixels(const TBitmap& bitmap, const Rect& part, unsigned threads);

struct PdfImageData {
    int width = 0;
    int height = 0;
    int bitsPerComponent = 8;
    bool grey = false;  // DeviceGray, else DeviceRGB
    ZlibStream zlib;    // the samples, FlateDecode, with zlib.predictor's rows
};

// Classifies, packs and compresses the part, on up to `threads` threads. greyDevice:
// the printer prints grey only, so colour pixels are turned into grey with the
// weights Qt uses (11:16:5). 8-bit rows are stored plain or predicted (Sub or Up),
// whichever compresses sampled rows of the part smallest, a predictor only where it
// saves enough to pay for its time (DeflateRows); 1-bit rows plain, as predicting
// them only ever made our text pages larger. predictor: that predictor for every
// image instead (for comparing them). Needs PackingBytes (PackingCost.h) of memory
// at most. Throws std::bad_alloc when memory runs out.
PdfImageData PackForPdf(const TBitmap& bitmap, const Rect& part, bool greyDevice, unsigned threads,
                        std::optional<RowPredictor> predictor = std::nullopt);
