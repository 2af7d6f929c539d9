#include "ParallelDeflate.h"

#include "Cores.h"
#include "Exception.h"
#include "GiveUp.h"
#include "PackingCost.h"
#include "SystemMessage.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace {

// ISA-L's level 2 for plain rows: on our scanned pages the smallest output of its
// levels, at about the speed of the fastest. Level 1 for predicted rows: on a noisy
// colour scan predicted with Up a sixth faster than level 2 and 1.4% smaller, within
// 1% of it elsewhere. The level's working memory is its ISAL_DEF_LVLn_DEFAULT bytes
// for each run of rows being compressed.
int Level(RowPredictor predictor)
{
    return predictor == RowPredictor::Plain ? 2 : 1;
}

std::uint32_t LevelBufferBytes(RowPredictor predictor)
{
    return predictor == RowPredictor::Plain ? ISAL_DEF_LVL2_DEFAULT : ISAL_DEF_LVL1_DEFAULT;
}

constexpr std::size_t kLevelBuffer = std::max<std::size_t>(ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT);

// Rows are packed and fed to the compressor about this many bytes at a time.
constexpr std::size_t kSliceBytes = 512 * 1024;
// A sampled run of rows is compressed into this much output at a time, and only counted.
constexpr std::size_t kCountingBytes = 64 * 1024;
// At most kMaxPackingThreads compress at once, each with a slice of packed rows and
// the row above it, a slice of predicted rows, a level buffer and, while rows are
// sampled, a buffer for counting output: PackingBytes counts that much for each, and
// three rows more for rows longer than a slice.
static_assert(3 * kSliceBytes + kLevelBuffer + kCountingBytes <= kPackingBytesPerThread);
// Bands with less work than this are not worth a sync flush and a thread's turn.
constexpr std::size_t kMinBandBytes = 4 * 1024 * 1024;
// Where more than one predictor may be used, up to kSampleRuns runs of kSampleRows
// rows each, spread evenly over the image, are compressed each way; at most one row
// in kSampleShare, so that sampling costs a few per cent of compressing the image.
constexpr std::size_t kSampleRuns = 8;
constexpr std::size_t kSampleRows = 8;
constexpr std::size_t kSampleShare = 16;
// Predicted rows take some two fifths longer to pack and compress than plain rows,
// about half a millisecond more per megabyte of rows on two cores; a megabyte less
// to hand over saves some 8 ms (the hand-over and the scheduler's copy to the
// printer). So a predictor has to save at least a sixteenth of the rows' own size
// over plain rows to pay: on our noisy scans it saves over a quarter, on a
// JPEG-compressed page (smooth, little noise) a thirteenth, on the colour pages of
// text, gradient and light noise only a hundredth.
constexpr std::uint64_t kPredictionCharge = 16;

// Deflate never needs more than 5 bytes per 65535 of stored data, plus block and
// flush overhead; this leaves far more room, and untouched pages cost nothing.
std::size_t OutputBound(std::size_t bytes)
{
    return DeflatedBytesBound(bytes) + 64 * 1024;
}

std::size_t StoredRowBytes(std::size_t rowBytes, RowPredictor predictor)
{
    return predictor == RowPredictor::Plain ? rowBytes : rowBytes + 1;
}

// One row after its filter-type byte, as PNG's filter `predictor` gives it. above: the
// row above, as packed (zeros above the first row).
void PredictRow(RowPredictor predictor, const std::uint8_t* __restrict row, const std::uint8_t* __restrict above,
                std::size_t rowBytes, std::size_t pixelBytes, std::uint8_t* __restrict out)
{
    if (predictor == RowPredictor::Sub) {
        *out++ = 1;
        const std::size_t first = std::min(pixelBytes, rowBytes);
        std::memcpy(out, row, first);
        for (std::size_t i = first; i < rowBytes; ++i)
            out[i] = std::uint8_t(row[i] - row[i - pixelBytes]);
    } else {
        *out++ = 2;
        for (std::size_t i = 0; i < rowBytes; ++i)
            out[i] = std::uint8_t(row[i] - above[i]);
    }
}

// One thread's buffers for packing, predicting and compressing runs of rows. ISA-L
// allocates nothing of its own: it works in the memory it is given, the output and
// the level buffer, and stops short only when that does not do (or when it is handed
// a state it cannot work with, which these fixed settings rule out). Such a stop is
// reported as running out of memory ("Zu wenig Arbeitsspeicher"), as every other
// failure of preparing the image is.
class RowDeflater {
public:
    // For runs of up to maxRows rows; predicting: with room for predicted rows.
    RowDeflater(const PackRows& pack, std::size_t rowBytes, std::size_t pixelBytes, std::size_t maxRows,
                bool predicting)
        : pack_(pack),
          rowBytes_(rowBytes),
          pixelBytes_(pixelBytes),
          sliceRows_(std::clamp<std::size_t>(kSliceBytes / std::max<std::size_t>(rowBytes, 1), 1,
                                             std::max<std::size_t>(maxRows, 1))),
          // The row above the slice, which Up needs, then the slice's rows.
          packed_(new std::uint8_t[(sliceRows_ + 1) * rowBytes]),
          predicted_(predicting ? new std::uint8_t[sliceRows_ * (rowBytes + 1)] : nullptr),
          levelBuffer_(new std::uint8_t[kLevelBuffer])
    {
    }

    // Rows [first, first + count) stored as `predictor` gives them, as a run of deflate
    // blocks: the end of the stream when last, else ending with a sync flush. Written
    // to out when given, which must hold OutputBound of the rows as stored; else only
    // counted. Returns the compressed bytes; adler goes on over the rows as stored.
    std::size_t Deflate(std::size_t first, std::size_t count, bool last, RowPredictor predictor, std::uint8_t* out,
                        std::uint32_t& adler)
    {
        const std::size_t storedRowBytes = StoredRowBytes(rowBytes_, predictor);
        if (!out && !counting_)
            counting_.reset(new std::uint8_t[kCountingBytes]);
        std::uint8_t* const start = out ? out : counting_.get();
        const std::size_t room = out ? OutputBound(count * storedRowBytes) : kCountingBytes;
        std::size_t counted = 0;

        isal_zstream stream;
        isal_deflate_init(&stream);
        stream.level = Level(predictor);
        stream.level_buf = levelBuffer_.get();
        stream.level_buf_size = LevelBufferBytes(predictor);
        stream.gzip_flag = IGZIP_DEFLATE;  // raw deflate: the header and trailer are ours
        stream.next_out = start;
        stream.avail_out = std::uint32_t(std::min<std::size_t>(room, UINT32_MAX));

        if (predictor == RowPredictor::Up) {
            // The row above the first, packed again when it belongs to another band.
            if (first > 0)
                pack_(first - 1, 1, packed_.get());
            else
                std::memset(packed_.get(), 0, rowBytes_);
        }
        std::uint8_t* const rows = packed_.get() + rowBytes_;
        std::size_t row = 0;
        do {
            // A page given up while it is packed stops here, slice by slice.
            StopIfGivenUp();
            const std::size_t n = std::min(sliceRows_, count - row);
            if (n > 0)
                pack_(first + row, n, rows);
            const std::uint8_t* stored = rows;
            if (predictor != RowPredictor::Plain) {
                for (std::size_t r = 0; r < n; ++r)
                    PredictRow(predictor, packed_.get() + (r + 1) * rowBytes_, packed_.get() + r * rowBytes_,
                               rowBytes_, pixelBytes_, predicted_.get() + r * storedRowBytes);
                stored = predicted_.get();
            }
            const std::size_t bytes = n * storedRowBytes;
            adler = isal_adler32(adler, stored, bytes);
            row += n;
            const bool end = row == count;
            stream.next_in = const_cast<std::uint8_t*>(stored);
            stream.avail_in = std::uint32_t(bytes);
            stream.end_of_stream = end && last ? 1 : 0;
            stream.flush = end && !last ? SYNC_FLUSH : NO_FLUSH;
            if (out)
                stream.avail_out =
                    std::uint32_t(std::min<std::size_t>(room - std::size_t(stream.next_out - start), UINT32_MAX));
            for (;;) {
                const std::uint32_t inBefore = stream.avail_in;
                const std::uint8_t* const outBefore = stream.next_out;
                if (isal_deflate(&stream) != COMP_OK)
                    throw Exception(kOutOfMemory);
                const bool full = stream.avail_out == 0;
                // A sync flush is complete once all input is taken and room is left.
                const bool done = !end   ? stream.avail_in == 0
                                  : last ? stream.internal_state.state == ZSTATE_END
                                         : stream.avail_in == 0 && !full;
                const bool moved = stream.avail_in != inBefore || stream.next_out != outBefore;
                if (!out) {
                    // Counting: what came out is counted and its room used again.
                    counted += std::size_t(stream.next_out - start);
                    stream.next_out = start;
                    stream.avail_out = std::uint32_t(kCountingBytes);
                }
                if (done)
                    break;
                if ((out && full) || !moved)
                    throw Exception(kOutOfMemory);
            }
            // The last row packed is the row above the next slice.
            if (predictor == RowPredictor::Up && row < count)
                std::memcpy(packed_.get(), rows + (n - 1) * rowBytes_, rowBytes_);
        } while (row < count);
        return counted + std::size_t(stream.next_out - start);
    }

private:
    const PackRows& pack_;
    std::size_t rowBytes_;
    std::size_t pixelBytes_;
    std::size_t sliceRows_;
    std::unique_ptr<std::uint8_t[]> packed_;
    std::unique_ptr<std::uint8_t[]> predicted_;
    std::unique_ptr<std::uint8_t[]> levelBuffer_;
    std::unique_ptr<std::uint8_t[]> counting_;  // output only counted, made at the first use
};

struct Band {
    std::size_t firstRow = 0;
    std::size_t rows = 0;
    bool last = false;
    DeflatedBand out;
    std::uint32_t adler = 1;  // of the band's rows as stored
};

void CompressBand(Band& band, std::size_t rowBytes, const PackRows& pack, RowPredictor predictor,
                  std::size_t pixelBytes)
{
    band.out.block = LargeBlock(OutputBound(band.rows * StoredRowBytes(rowBytes, predictor)));
    RowDeflater deflater(pack, rowBytes, pixelBytes, band.rows, predictor != RowPredictor::Plain);
    band.out.size =
        deflater.Deflate(band.firstRow, band.rows, band.last, predictor, band.out.block.Bytes(), band.adler);
}

// The candidate whose sampled runs of rows compress smallest, predicted rows charged
// kPredictionCharge, the first of equals; the only one, or the first when the image
// has too few rows to sample.
RowPredictor ChoosePredictor(std::size_t rows, std::size_t rowBytes, const PackRows& pack, unsigned workers,
                             const RowPrediction& prediction)
{
    const std::vector<RowPredictor>& candidates = prediction.candidates;
    if (candidates.empty())
        return RowPredictor::Plain;
    const std::size_t sampled = std::min(kSampleRuns * kSampleRows, rows / kSampleShare);
    if (candidates.size() == 1 || sampled == 0)
        return candidates.front();
    const std::size_t runRows = std::min(kSampleRows, sampled);
    const std::size_t runs = sampled / runRows;

    std::vector<std::atomic<std::uint64_t>> bytes(candidates.size());
    ShareOut(runs, workers, [&](std::size_t run) {
        // Centred on the run's share of the image.
        const std::size_t centre = rows * (2 * run + 1) / (2 * runs);
        const std::size_t first = std::min(rows - runRows, centre - std::min(centre, runRows / 2));
        RowDeflater deflater(pack, rowBytes, prediction.pixelBytes, runRows, true);
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            std::uint32_t adler = 1;
            bytes[c] += deflater.Deflate(first, runRows, true, candidates[c], nullptr, adler);
        }
    });
    const std::uint64_t charge = std::uint64_t(runs) * runRows * rowBytes / kPredictionCharge;
    const auto cost = [&](std::size_t c) { return bytes[c] + (candidates[c] == RowPredictor::Plain ? 0 : charge); };
    std::size_t best = 0;
    for (std::size_t c = 1; c < candidates.size(); ++c)
        if (cost(c) < cost(best))
            best = c;
    return candidates[best];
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
                       std::size_t sourceRowBytes, const RowPrediction& prediction)
{
    const std::size_t total = rows * std::max(rowBytes, sourceRowBytes);
    const unsigned workers = std::clamp(threads, 1u, kMaxPackingThreads);
    const RowPredictor predictor = ChoosePredictor(rows, rowBytes, pack, workers, prediction);
    const std::size_t storedRowBytes = StoredRowBytes(rowBytes, predictor);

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

    ShareOut(count, workers,
             [&](std::size_t i) { CompressBand(bands[i], rowBytes, pack, predictor, prediction.pixelBytes); });

    ZlibStream stream;
    stream.header = std::string("\x78\x01", 2);  // deflate, 32 KiB window, fastest
    stream.predictor = predictor;
    uLong adler = bands[0].adler;
    for (std::size_t i = 1; i < count; ++i)
        adler = adler32_combine64(adler, bands[i].adler, z_off64_t(bands[i].rows * storedRowBytes));
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.trailer += char((adler >> shift) & 0xFF);
    for (Band& band : bands)
        stream.bands.push_back(std::move(band.out));
    return stream;
}
