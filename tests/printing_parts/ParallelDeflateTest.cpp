// Rows compressed in bands on several threads must inflate, with zlib's own checks of
// the header and the Adler-32, to exactly the rows packed, whatever the band count,
// the row length and how well the data compresses.
#include "ParallelDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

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

struct DeflateCase {
    const char* what;
    std::size_t rows, rowBytes;
    unsigned threads;
    ByteAt byte;
    std::size_t bands;
    std::size_t sourceRowBytes = 0;  // what packing reads per row, when more than it writes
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
};

TEST(DeflateRows, InflatesToThePackedRows)
{
    for (const DeflateCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const PackRows pack = [&](std::size_t first, std::size_t count, std::uint8_t* out) {
            for (std::size_t r = first; r < first + count; ++r)
                for (std::size_t i = 0; i < c.rowBytes; ++i)
                    *out++ = c.byte(r, i);
        };
        const ZlibStream stream = DeflateRows(c.rows, c.rowBytes, pack, c.threads, c.sourceRowBytes);
        EXPECT_EQ(stream.bands.size(), c.bands);

        std::vector<std::uint8_t> joined(stream.header.begin(), stream.header.end());
        for (const DeflatedBand& band : stream.bands)
            joined.insert(joined.end(), band.block.Bytes(), band.block.Bytes() + band.size);
        joined.insert(joined.end(), stream.trailer.begin(), stream.trailer.end());
        ASSERT_EQ(joined.size(), stream.Size());

        std::vector<std::uint8_t> inflated(c.rows * c.rowBytes + 1);
        uLongf size = uLongf(inflated.size());
        ASSERT_EQ(uncompress(inflated.data(), &size, joined.data(), uLong(joined.size())), Z_OK);
        ASSERT_EQ(size, c.rows * c.rowBytes);
        std::size_t wrong = 0;
        for (std::size_t r = 0; r < c.rows; ++r)
            for (std::size_t i = 0; i < c.rowBytes; ++i)
                wrong += inflated[r * c.rowBytes + i] != c.byte(r, i);
        EXPECT_EQ(wrong, 0u);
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

}  // namespace
