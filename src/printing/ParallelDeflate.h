#pragma once
// A zlib stream (PDF's FlateDecode) of rows that are packed on demand, compressed in
// bands side by side on the machine's cores with ISA-L. Each band is a run of deflate
// blocks ending on a byte boundary (a sync flush), so the bands put one after the
// other, between the zlib header and the Adler-32 of all rows, are one valid stream.
// The rows are packed a slice at a time into a small buffer: the packed data as a
// whole never exists.
#include "LargeBlock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DeflatedBand {
    LargeBlock block;
    std::size_t size = 0;  // bytes of the block in use
};

struct ZlibStream {
    std::string header;               // the two zlib header bytes
    std::vector<DeflatedBand> bands;  // the compressed data, in order
    std::string trailer;              // Adler-32 of the uncompressed data, big-endian
    std::size_t Size() const;
};

// Writes rows [first, first + count) of rowBytes bytes each, back to back, into out.
// Called from several threads at once, for distinct rows.
using PackRows = std::function<void(std::size_t first, std::size_t count, std::uint8_t* out)>;

// Compresses rows x rowBytes bytes produced by pack, on at most `threads` threads (and
// at most kMaxPackingThreads, ImageLimits.h) at once, in bands of at least 4 MiB of work: of packed rows, or of what
// pack reads for them when sourceRowBytes (its bytes read per row) is larger.
// Throws std::bad_alloc when memory runs out, and Exception("Zu wenig Arbeitsspeicher")
// when the compressor stops short.
ZlibStream DeflateRows(std::size_t rows, std::size_t rowBytes, const PackRows& pack, unsigned threads,
                       std::size_t sourceRowBytes = 0);
