#pragma once
// A zlib stream (PDF's FlateDecode) of rows that are packed on demand, compressed in
// bands side by side on the machine's cores with ISA-L. Each band is a run of deflate
// blocks ending on a byte boundary (a sync flush), so the bands put one after the
// other, between the zlib header and the Adler-32 of all rows, are one valid stream.
// The rows are packed a slice at a time into a small buffer: the packed data as a
// whole never exists.
//
// Rows may be predicted before they are compressed, with one of PNG's filters for
// every row (FlateDecode's /Predictor of 10 and above): each row is then stored after
// its filter-type byte, as the difference of its bytes from the byte one pixel to the
// left (Sub) or from the same byte of the row above (Up). On a scanned picture with
// fine noise that takes a third off the compressed size, for some two fifths more
// time packing it; on pages of noise on white paper plain rows compress better. So
// where more than one predictor may be used, a few runs of rows sampled across the
// image are compressed each way first, and the one that gives the fewest bytes there
// is used for the whole image, a predictor only when it saves enough to pay for its
// time.
#include "LargeBlock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How rows are stored: as they are (no predictor, no filter-type bytes), or after
// PNG's filter of that name, each with its filter-type byte (1 for Sub, 2 for Up).
enum class RowPredictor { Plain, Sub, Up };

struct DeflatedBand {
    LargeBlock block;
    std::size_t size = 0;  // bytes of the block in use
};

struct ZlibStream {
    std::string header;               // the two zlib header bytes
    std::vector<DeflatedBand> bands;  // the compressed data, in order
    std::string trailer;              // Adler-32 of the uncompressed data, big-endian
    RowPredictor predictor = RowPredictor::Plain;  // how the rows are stored
    std::size_t Size() const;
};

// Writes rows [first, first + count) of rowBytes bytes each, back to back, into out.
// Called from several threads at once, each into its own buffer; a row may be asked
// for more than once: rows sampled to choose a predictor, and the row above a band's
// first when the rows are predicted from the row above.
using PackRows = std::function<void(std::size_t first, std::size_t count, std::uint8_t* out)>;

// The predictors DeflateRows may use (the one of them that compresses sampled rows
// smallest, a predictor when it saves a sixteenth of their size over plain rows; the
// first of equals) and the bytes of one pixel, Sub's distance.
struct RowPrediction {
    std::vector<RowPredictor> candidates{RowPredictor::Plain};
    std::size_t pixelBytes = 1;
};

// Compresses rows x rowBytes bytes produced by pack, on at most `threads` threads (and
// at most kMaxPackingThreads, PackingCost.h) at once, in bands of at least 4 MiB of
// work: of packed rows, or of what pack reads for them when sourceRowBytes (its bytes
// read per row) is larger.
// Throws std::bad_alloc when memory runs out, and Exception("Zu wenig Arbeitsspeicher")
// when the compressor stops short.
ZlibStream DeflateRows(std::size_t rows, std::size_t rowBytes, const PackRows& pack, unsigned threads,
                       std::size_t sourceRowBytes = 0, const RowPrediction& prediction = {});
