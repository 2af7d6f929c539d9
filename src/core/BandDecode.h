#pragma once
// Decoding a TIFF image in bands of whole strips or tile rows, side by side on several
// threads, each band through its own libtiff handle over the same bytes.
#include "Bitmap.h"

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <string>

// How many threads DecodeInBands uses for the first image of tif, height rows high,
// given up to `threads`; below 2 it does not split it. Each thread decodes through
// strip or tile buffers of its own.
unsigned DecodeThreads(TIFF* tif, std::uint32_t height, unsigned threads);

// Decodes the first image of the TIFF in data[0, size), open as tif (which tells how
// the image is laid out), on DecodeThreads(tif, height, threads) threads into bitmap,
// which must already have the image's size; its pixels need not be set, as each band
// whitens its own rows before it decodes them. The pixels come out as
// TIFFReadRGBAImageOriented (ORIENTATION_TOPLEFT, stop on error 0) followed by
// SwapRedBlue gives them. The image is cut into a few bands per thread, which the
// threads take one after the other, so that neither a band that decodes slowly nor a
// core busy with other work keeps the others waiting. Returns false with the bitmap
// white again when the image does not split (one strip, another
// orientation, a compression whose strips depend on each other) or a band could not be
// read from its start; the caller then decodes it in one piece, which is also what sets
// the rule for damaged data.
bool DecodeInBands(TIFF* tif, const std::uint8_t* data, std::size_t size, const std::string& name,
                   std::uint64_t maxAlloc, TBitmap& bitmap, unsigned threads);
