#include "ParallelDeflate.h"

#include "Cores.h"
#include "Exception.h"
#include "ImageLimits.h"
#include "SystemMessage.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// ISA-L's level 2: on our scanned pages the smallest output of its levels, at about
// the speed of the fastest; the level's working memory is ISAL_DEF_LVL2_DEFAULT bytes per band.
constexpr int kLevel = 2;
constexpr std::size_t kLevelBuffer = ISAL_DEF_LVL2_DEFAULT;
// Rows are packed and fed to the compressor about this many bytes at a time.
constexpr std::size_t kSliceBytes = 512 * 1024;
// At most kMaxPackingThreads compress at once, each with a slice and a level buffer:
// PackingBytes counts that much for each.
static_assert(kSliceBytes + kLevelBuffer <= kPackingBytesPerThread);
// Bands with less work than this are not worth a sync flush and a thread's turn.
constexpr std::size_t kMinBandBytes = 4 * 1024 * 1024;

// Deflate never needs more than 5 bytes per 65535 of stored data, plus block and
// flush overhead; this leaves far more room, and untouched pages cost nothing.
std::size_t OutputBound(std::size_t bytes)
{
    return bytes + bytes / 64 + 64 * 1024;
}

struct Band {
    std::size_t firstRow = 0;
    std::size_t rows = 0;
    bool last = false;
    DeflatedBand out;
    std::uint32_t adler = 1;  // of the band's rows
};

// ISA-L allocates nothing of its own: it works in the memory it is given, the output
// block and the level buffer, and stops short only when that does not do (or when it
// is handed a state it cannot work with, which these fixed settings rule out). Such a
// stop is reported as the platform's out-of-memory error, as every other failure of
// preparing the image is.
void CompressBand(Band& band, std::size_t rowBytes, const PackRows& pack)
{
    band.out.block = LargeBlock(OutputBound(band.rows * rowBytes));
    const std::size_t sliceRows = std::max<std::size_t>(1, kSliceBytes / std::max<std::size_t>(rowBytes, 1));
    const std::unique_ptr<std::uint8_t[]> slice(new std::uint8_t[sliceRows * rowBytes]);
    const std::unique_ptr<std::uint8_t[]> levelBuffer(new std::uint8_t[kLevelBuffer]);

    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = kLevel;
    stream.level_buf = levelBuffer.get();
    stream.level_buf_size = kLevelBuffer;
    stream.gzip_flag = IGZIP_DEFLATE;  // raw deflate: the header and trailer are ours
    stream.next_out = band.out.block.Bytes();

    std::size_t row = 0;
    do {
        const std::size_t count = std::min(sliceRows, band.rows - row);
        const std::size_t bytes = count * rowBytes;
        if (count > 0)
            pack(band.firstRow + row, count, slice.get());
        band.adler = isal_adler32(band.adler, slice.get(), bytes);
        row += count;
        const bool end = row == band.rows;
        stream.next_in = slice.get();
        stream.avail_in = std::uint32_t(bytes);
        stream.end_of_stream = end && band.last ? 1 : 0;
        stream.flush = end && !band.last ? SYNC_FLUSH : NO_FLUSH;
        const std::size_t room = band.out.block.Size() - std::size_t(stream.next_out - band.out.block.Bytes());
        stream.avail_out = std::uint32_t(std::min<std::size_t>(room, UINT32_MAX));
        if (isal_deflate(&stream) != COMP_OK || stream.avail_in != 0)
            throw Exception(kOutOfMemory);
    } while (row < band.rows);
    if (band.last && stream.internal_state.state != ZSTATE_END)
        throw Exception(kOutOfMemory);
    band.out.size = std::size_t(stream.next_out - band.out.block.Bytes());
}

}  // namespace

std::size_t ZlibStream::Size() const
{
    std::size_t size = header.size() + trailer.size();
    for (const DeflatedBand& band : bands)
        size += band.size;
    return size;
}

ZlibStream DeflateRows(std::size_t rows, std::size_t rowBytes, const PackRows& pack, unsigned threads,
                       std::size_t sourceRowBytes)
{
    const std::size_t total = rows * std::max(rowBytes, sourceRowBytes);
    const unsigned workers = std::clamp(threads, 1u, kMaxPackingThreads);
    const std::size_t wanted =
        workers == 1 ? 1
                     : std::max<std::size_t>(1, std::min<std::size_t>(workers * kPiecesPerThread, total / kMinBandBytes));
    const std::size_t count = std::min(wanted, std::max<std::size_t>(rows, 1));

    std::vector<Band> bands(count);
    for (std::size_t i = 0; i < count; ++i) {
        bands[i].firstRow = rows * i / count;
        bands[i].rows = rows * (i + 1) / count - bands[i].firstRow;
        bands[i].last = i + 1 == count;
    }

    ShareOut(count, workers, [&](std::size_t i) { CompressBand(bands[i], rowBytes, pack); });

    ZlibStream stream;
    stream.header = std::string("\x78\x01", 2);  // deflate, 32 KiB window, fastest
    uLong adler = bands[0].adler;
    for (std::size_t i = 1; i < count; ++i)
        adler = adler32_combine64(adler, bands[i].adler, z_off64_t(bands[i].rows * rowBytes));
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.trailer += char((adler >> shift) & 0xFF);
    for (Band& band : bands)
        stream.bands.push_back(std::move(band.out));
    return stream;
}
