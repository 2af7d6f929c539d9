// Rows compressed in bands on several threads must inflate, with zlib's own checks of
// the header and the Adler-32, to exactly the rows packed, whatever the band count,
// the row length and how well the data compresses; predicted rows, once their
// filters are undone as PNG readers undo them, too.
#include "ParallelDeflate.h"
#include "GiveUp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using ByteAt = std::uint8_t (*)(std::size_t row, std::size_t column);

std::uint8_t Noise(std::size_t row, std::size_t column)
{
    std::uint64_t v = row * 1000003u + column;
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 29;
    return std::uint8_t(v >> 24);
}

std::uint8_t Smooth(std::size_t row, std::size_t column)
{
    return std::uint8_t((row / 7 + column / 13) & 0xFF);
}

// Rows that differ from the row above in a few low bits only: Up's kind of image.
std::uint8_t Downwards(std::size_t row, std::size_t column)
{
    return std::uint8_t(Noise(0, column) / 2 + row / 5 + (Noise(row, column) & 1));
}

// Rows that rise in even steps with a few low bits of noise: Sub's kind.
std::uint8_t Rightwards(std::size_t row, std::size_t column)
{
    return std::uint8_t(Noise(row, 0) + column * (1 + row % 3) + (Noise(row, column) & 1));
}

// Bytes with no pattern that neighbouring bytes or rows would give away.
std::uint8_t Random(std::size_t row, std::size_t column)
{
    std::uint64_t v = std::uint64_t(row) << 32 ^ column;
    v += 0x9E3779B97F4A7C15ULL;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ULL;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBULL;
    return std::uint8_t((v ^ (v >> 31)) >> 56);
}

// Random but for the first `prefix` bytes of each row, which are those of the row
// above plus one: only Up predicts them, saving about prefix bytes a row.
template <std::size_t prefix>
std::uint8_t RandomBelowASteppedStart(std::size_t row, std::size_t column)
{
    return column < prefix ? std::uint8_t(Random(0, column) + row) : Random(row, column);
}

// A few levels near white at random: plain rows compress best.
std::uint8_t Paper(std::size_t row, std::size_t column)
{
    return std::uint8_t(250 + Noise(row, column) % 6);
}

struct DeflateCase {
    const char* what;
    std::size_t rows, rowBytes;
    unsigned threads;
    ByteAt byte;
    std::size_t bands;
    std::size_t sourceRowBytes = 0;  // what packing reads per row, when more than it writes
    RowPredictor predictor = RowPredictor::Plain;
    std::size_t pixelBytes = 1;
};

const DeflateCase kCases[] = {
    {"small: one band whatever the threads", 10, 100, 4, Smooth, 1},
    {"one thread: one band", 3000, 4000, 1, Smooth, 1},
    {"noise in three bands (stored blocks)", 3000, 5000, 3, Noise, 3},
    {"uneven rows in two bands", 2049, 4099, 2, Smooth, 2},
    {"rows longer than a slice", 20, 600 * 1024, 2, Noise, 2},
    {"more threads than the data wants", 1100, 10000, 16, Smooth, 2},
    {"more bands than threads, taken in turn", 4000, 8000, 2, Noise, 7},
    {"1-bit rows cut by the pixels they are read from", 2000, 310, 2, Smooth, 4, 2480 * 4},
    // Predicted: Up from the row above also across slices and bands, Sub from the
    // pixel before, of 1 and 3 bytes.
    {"Up in three bands of many slices", 3001, 5001, 3, Downwards, 3, 0, RowPredictor::Up},
    {"Up, rows longer than a slice", 20, 600 * 1024, 2, Downwards, 2, 0, RowPredictor::Up},
    {"Up, rows of one byte", 9000, 1, 2, Downwards, 1, 0, RowPredictor::Up},
    {"Up, 1-bit rows in four bands", 2000, 310, 2, Noise, 4, 2480 * 4, RowPredictor::Up},
    {"Sub of 3-byte pixels in seven bands", 4000, 7 * 1111, 2, Rightwards, 7, 0, RowPredictor::Sub, 3},
    {"Sub of 1-byte pixels in two bands", 2049, 4099, 2, Rightwards, 2, 0, RowPredictor::Sub},
    {"Sub, rows shorter than a pixel", 3000, 2, 2, Rightwards, 1, 0, RowPredictor::Sub, 3},
};

// The stream's bands joined, with zlib's header and trailer.
std::vector<std::uint8_t> Joined(const ZlibStream& stream)
{
    std::vector<std::uint8_t> joined(stream.header.begin(), stream.header.end());
    for (const DeflatedBand& band : stream.bands)
        joined.insert(joined.end(), band.block.Bytes(), band.block.Bytes() + band.size);
    joined.insert(joined.end(), stream.trailer.begin(), stream.trailer.end());
    return joined;
}

// The rows as PNG and PDF readers get them back: each after its filter-type byte,
// None (0), Sub (1), Up (2), Average (3) or Paeth (4) undone against the rows before.
std::vector<std::uint8_t> Unfiltered(const std::vector<std::uint8_t>& stored, std::size_t rows, std::size_t rowBytes,
                                     std::size_t pixelBytes)
{
    std::vector<std::uint8_t> out(rows * rowBytes);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::uint8_t type = stored[r * (rowBytes + 1)];
        const std::uint8_t* in = &stored[r * (rowBytes + 1) + 1];
        std::uint8_t* row = &out[r * rowBytes];
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int up = r > 0 ? row[i - rowBytes] : 0;
            const int upLeft = r > 0 && i >= pixelBytes ? row[i - rowBytes - pixelBytes] : 0;
            const int p = left + up - upLeft;
            const int paeth = std::abs(p - left) <= std::abs(p - up) && std::abs(p - left) <= std::abs(p - upLeft)
                                  ? left
                                  : (std::abs(p - up) <= std::abs(p - upLeft) ? up : upLeft);
            const int prediction[] = {0, left, up, (left + up) / 2, paeth};
            row[i] = std::uint8_t(in[i] + (type < 5 ? prediction[type] : 0));
        }
    }
    return out;
}

// Inflates the stream and undoes its predictor; nothing when zlib refuses it.
std::optional<std::vector<std::uint8_t>> Restored(const ZlibStream& stream, std::size_t rows, std::size_t rowBytes,
                                                  std::size_t pixelBytes)
{
    const std::vector<std::uint8_t> joined = Joined(stream);
    if (joined.size() != stream.Size())
        return std::nullopt;
    const std::size_t storedRowBytes = stream.predictor == RowPredictor::Plain ? rowBytes : rowBytes + 1;
    std::vector<std::uint8_t> inflated(rows * storedRowBytes + 1);
    uLongf size = uLongf(inflated.size());
    if (uncompress(inflated.data(), &size, joined.data(), uLong(joined.size())) != Z_OK ||
        size != rows * storedRowBytes)
        return std::nullopt;
    inflated.resize(size);
    if (stream.predictor == RowPredictor::Plain)
        return inflated;
    // Every row names the stream's filter.
    const std::uint8_t type = stream.predictor == RowPredictor::Sub ? 1 : 2;
    for (std::size_t r = 0; r < rows; ++r)
        if (inflated[r * storedRowBytes] != type)
            return std::nullopt;
    return Unfiltered(inflated, rows, rowBytes, pixelBytes);
}

// Rows wrong in the restored data.
std::size_t WrongRows(const std::vector<std::uint8_t>& restored, std::size_t rows, std::size_t rowBytes, ByteAt byte)
{
    std::size_t wrong = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        bool same = true;
        for (std::size_t i = 0; i < rowBytes; ++i)
            same = same && restored[r * rowBytes + i] == byte(r, i);
        wrong += same ? 0 : 1;
    }
    return wrong;
}

PackRows PackerOf(ByteAt byte, std::size_t rowBytes)
{
    return [=](std::size_t first, std::size_t count, std::uint8_t* out) {
        for (std::size_t r = first; r < first + count; ++r)
            for (std::size_t i = 0; i < rowBytes; ++i)
                *out++ = byte(r, i);
    };
}

TEST(DeflateRows, InflatesToThePackedRows)
{
    for (const DeflateCase& c : kCases) {
        SCOPED_TRACE(c.what);
        RowPrediction prediction;
        prediction.candidates = {c.predictor};
        prediction.pixelBytes = c.pixelBytes;
        const ZlibStream stream =
            DeflateRows(c.rows, c.rowBytes, PackerOf(c.byte, c.rowBytes), c.threads, c.sourceRowBytes, prediction);
        EXPECT_EQ(stream.bands.size(), c.bands);
        EXPECT_EQ(stream.predictor, c.predictor);
        const auto restored = Restored(stream, c.rows, c.rowBytes, c.pixelBytes);
        ASSERT_TRUE(restored);
        EXPECT_EQ(WrongRows(*restored, c.rows, c.rowBytes, c.byte), 0u);
    }
}

struct ChoiceCase {
    const char* what;
    std::size_t rows, rowBytes, pixelBytes;
    ByteAt byte;
    RowPredictor chosen;
};

// Of plain rows, Up and Sub, the one that compresses rows sampled across the image
// smallest is used for the whole of it, a predictor only when it saves a sixteenth of
// the rows' size over plain rows; the first of the candidates when the image has too
// few rows to sample.
const ChoiceCase kChoices[] = {
    {"grey darkening downwards", 3000, 2000, 1, Downwards, RowPredictor::Up},
    {"colour rising rightwards", 3000, 3 * 700, 3, Rightwards, RowPredictor::Sub},
    {"paper", 3000, 2000, 1, Paper, RowPredictor::Plain},
    {"Up saving a quarter", 3000, 2000, 1, RandomBelowASteppedStart<500>, RowPredictor::Up},
    {"Up saving a thirtieth: too little to pay", 3000, 2000, 1, RandomBelowASteppedStart<66>, RowPredictor::Plain},
    {"darkening downwards, 20 rows: one sampled", 20, 2000, 1, Downwards, RowPredictor::Up},
    {"darkening downwards, 15 rows: too few to sample", 15, 2000, 1, Downwards, RowPredictor::Plain},
};

TEST(DeflateRows, UsesThePredictorThatCompressesSampledRowsSmallest)
{
    for (const ChoiceCase& c : kChoices) {
        for (const unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            RowPrediction prediction;
            prediction.candidates = {RowPredictor::Plain, RowPredictor::Up, RowPredictor::Sub};
            prediction.pixelBytes = c.pixelBytes;
            const ZlibStream stream = DeflateRows(c.rows, c.rowBytes, PackerOf(c.byte, c.rowBytes), threads, 0,
                                                  prediction);
            EXPECT_EQ(stream.predictor, c.chosen);
            const auto restored = Restored(stream, c.rows, c.rowBytes, c.pixelBytes);
            ASSERT_TRUE(restored);
            EXPECT_EQ(WrongRows(*restored, c.rows, c.rowBytes, c.byte), 0u);
        }
    }
}

TEST(DeflateRows, AFailingBandFailsTheWholeStream)
{
    const PackRows pack = [](std::size_t first, std::size_t count, std::uint8_t* out) {
        if (first + count > 2000)
            throw std::bad_alloc();
        std::fill(out, out + count * 4000, std::uint8_t(1));
    };
    EXPECT_THROW(DeflateRows(3000, 4000, pack, 2), std::bad_alloc);
}

// A page given up while it is packed stops at the next slice of rows, in whichever
// band: no band packs on to its end.
TEST(DeflateRows, WorkGivenUpStopsBetweenSlicesOfRows)
{
    std::atomic<bool> flag{false};
    const GiveUpScope scope(&flag);
    std::atomic<std::size_t> packed{0};
    const std::size_t rows = 20000, rowBytes = 4000;
    const PackRows pack = [&](std::size_t, std::size_t count, std::uint8_t* out) {
        std::fill(out, out + count * rowBytes, std::uint8_t(1));
        if ((packed += count) > rows / 10)
            flag = true;
    };
    EXPECT_THROW(DeflateRows(rows, rowBytes, pack, 2), WorkGivenUp);
    // The rows packed before the flag, and at most a slice more on each thread.
    EXPECT_LT(packed, rows / 4);
}

}  // namespace
