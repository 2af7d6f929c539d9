/*
 * Writes TIFF files into a temporary folder, loads them into a TBitmap and checks the pixels, the
 * error text or the memory account afterwards. For good files the expected picture is computed
 * from the samples that were written, so the decoder is compared with separate arithmetic rather
 * than with its own output. Failing loads start from a bitmap that already holds a picture, which
 * has to survive the failure. Damaged or unsupported picture data in a readable file is treated
 * differently: the load succeeds, and the tests look at which rows are exact or stay white.
 * LoadError joins most tests to the loader by turning an exception into a string to compare.
 */
#include "AvailableMemory.h"
#include "Exception.h"
#include "FailureOf.h"
#include "HandMadeTiff.h"
#include "LoadTiffBitmapFromMemory.h"
#include "MemoryReservation.h"
#include "MemoryReservationInternals.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "TiffLoader.h"
#include "GiveUp.h"
#include "TiffSamples.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

namespace {

// Packs the channels as 0xAARRGGBB. The arguments are not masked, so a value above 255 would spill
// into the channel above it.
std::uint32_t Word(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// Brings a sample to 0..255. 16-bit samples keep their high byte, and narrower ones are stretched
// so that their largest value becomes 255: a 4-bit 7 gives 7 * 255 / 15 = 119. Other depths pass
// through unchanged.
std::uint32_t To8Bits(std::uint32_t v, std::uint16_t bits)
{
    if (bits == 16)
        return v >> 8;
    if (bits < 8)
        return v * 255 / ((1u << bits) - 1);
    return v;
}

// The picture libtiff's RGBA conversion makes of image, as bitmap words, top row first.
std::vector<std::uint32_t> ExpectedPixels(const TiffImage& image)
{
    std::vector<std::uint32_t> out(std::size_t(image.width) * image.height);
    const std::uint16_t n = image.samplesPerPixel;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x) {
            // Samples are interleaved, n to a pixel, with the rows in the order the file stores
            // them.
            const std::uint32_t* s = &image.samples[(std::size_t(y) * image.width + x) * n];
            // Converts on demand, so each photometric case reads just the samples it has; asking
            // for an index of n or more would read the next pixel or run off the end.
            const auto c = [&](int i) { return To8Bits(s[i], image.bitsPerSample); };
            std::uint32_t word = 0;
            switch (image.photometric) {
            case PHOTOMETRIC_MINISBLACK:
                // A second sample goes straight into the alpha byte and the grey is not multiplied
                // by it, unlike unassociated RGBA below.
                word = Word(c(0), c(0), c(0), n == 2 ? c(1) : 255);
                break;
            case PHOTOMETRIC_MINISWHITE:
                word = Word(255 - c(0), 255 - c(0), 255 - c(0));
                break;
            case PHOTOMETRIC_PALETTE: {
                // The colour map holds all reds, then all greens, then all blues, as 16-bit
                // values. With 4 bits there are 16 entries each, so index 5 reads places 5, 21 and
                // 37. The index is the raw sample, since scaling it to 8 bits would pick another
                // entry.
                const std::size_t entries = std::size_t(1) << image.bitsPerSample;
                const auto& map = image.colorMap;
                word = Word(map[s[0]] >> 8, map[entries + s[0]] >> 8, map[2 * entries + s[0]] >> 8);
                break;
            }
            case PHOTOMETRIC_SEPARATED: {
                // The fourth sample is black ink, so k is the light it lets through, and it scales
                // what each other ink leaves. A first sample of 55 with a black of 155 gives k =
                // 100 and red 100 * 200 / 255 = 78.
                const std::uint32_t k = 255 - c(3);
                word = Word(k * (255 - c(0)) / 255, k * (255 - c(1)) / 255, k * (255 - c(2)) / 255);
                break;
            }
            case PHOTOMETRIC_LOGLUV: {
                // libtiff's XYZ to RGB: CCIR-709 primaries, gamma 2 (exact up to
                // the codec's quantisation, which the tolerance covers).
                float xyz[3];
                // The 32-bit samples carry the bit patterns of floats here, so they are copied as
                // bytes; converting them as numbers would give meaningless values.
                std::memcpy(xyz, s, sizeof xyz);
                const double rgb[3] = {2.690 * xyz[0] - 1.276 * xyz[1] - 0.414 * xyz[2],
                                       -1.022 * xyz[0] + 1.978 * xyz[1] + 0.044 * xyz[2],
                                       0.061 * xyz[0] - 0.224 * xyz[1] + 1.163 * xyz[2]};
                std::uint32_t byte[3];
                // The square root is the gamma of 2: a linear 0.25 gives 256 * 0.5 = 128. Values
                // from 1 upwards are cut to 255 first, because 256 would overflow the byte.
                for (int i = 0; i < 3; ++i)
                    byte[i] = rgb[i] <= 0 ? 0 : rgb[i] >= 1 ? 255 : std::uint32_t(256 * std::sqrt(rgb[i]));
                word = Word(byte[0], byte[1], byte[2]);
                break;
            }
            default: {  // RGB, and YCbCr written from RGB by libjpeg
                std::uint32_t r = c(0), g = c(1), b = c(2), a = n == 4 ? c(3) : 255;
                // Unassociated colour is multiplied by its alpha, with 127 added to round to the
                // nearest value: 200 at alpha 128 gives 25727 / 255 = 100. Associated or untagged
                // samples are taken as already multiplied.
                if (image.extraSample == EXTRASAMPLE_UNASSALPHA) {
                    r = (r * a + 127) / 255;
                    g = (g * a + 127) / 255;
                    b = (b * a + 127) / 255;
                }
                word = Word(r, g, b, a);
            }
            }
            // A bottom-left file stores its lowest row first, so in a picture of 20 rows the
            // stored row 0 belongs in output row 19.
            const std::uint32_t row = image.orientation == ORIENTATION_BOTLEFT ? image.height - 1 - y : y;
            out[std::size_t(row) * image.width + x] = word;
        }
    return out;
}

// Compares the bitmap with expected words, channel by channel within tolerance.
::testing::AssertionResult SamePicture(const TBitmap& bitmap, std::uint32_t width, std::uint32_t height,
                                       const std::vector<std::uint32_t>& expected, int tolerance = 0)
{
    // The size is checked first because the loop below runs over expected and indexes the bitmap
    // with the same number; expected must therefore hold no more than width * height words.
    if (bitmap.Width() != width || bitmap.Height() != height)
        return ::testing::AssertionFailure() << "size " << bitmap.Width() << "x" << bitmap.Height();
    // Goes through all four bytes of a word, alpha included, and stops at the first one that is
    // too far off. The tolerance applies to each byte, so an error in one channel cannot be hidden
    // by the others.
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int got = int(bitmap.Pixels()[i] >> shift & 0xFF);
            const int want = int(expected[i] >> shift & 0xFF);
            if (std::abs(got - want) > tolerance) {
                std::ostringstream text;
                // The position is printed as column, row: index 25 in a picture 24 wide is 1,1.
                text << "pixel " << i % width << "," << i / width << ": 0x" << std::hex << bitmap.Pixels()[i]
                     << " instead of 0x" << expected[i];
                return ::testing::AssertionFailure() << text.str();
            }
        }
    return ::testing::AssertionSuccess();
}

std::string OpenMessage(const std::filesystem::path& path)
{
    return "Unable to open file '" + path.string() + "'";
}

// The message LoadTiffBitmap throws, or "" when it loads.
std::string LoadError(const std::filesystem::path& path, TBitmap& bitmap)
{
    // The loader's return value is checked as well: a load that returns false without throwing
    // fails the test, although the string given back is still empty.
    return FailureOf([&] { EXPECT_TRUE(LoadTiffBitmap(path.string(), bitmap)); }).value_or("");
}

// A bitmap that already holds something, to see it left alone.
TBitmap Marked()
{
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    // Index 4 is the middle pixel of the second row. ExpectStillMarked looks for the same size,
    // index and value, so the two functions have to change together.
    bitmap.Pixels()[4] = 0x12345678;
    return bitmap;
}

void ExpectStillMarked(const TBitmap& bitmap)
{
    EXPECT_EQ(bitmap.Width(), 3u);
    EXPECT_EQ(bitmap.Height(), 2u);
    EXPECT_EQ(bitmap.Pixels()[4], 0x12345678u);
}

// Gives each pixel three samples taken from word and drops its top byte: 0xFF336699 becomes 0x33,
// 0x66, 0x99. Everything but the size and the samples keeps the defaults of TiffImage, which other
// tests then adjust.
TiffImage SolidRgb(std::uint32_t width, std::uint32_t height, std::uint32_t word)
{
    TiffImage image;
    image.width = width;
    image.height = height;
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
        image.samples.insert(image.samples.end(), {word >> 16 & 0xFF, word >> 8 & 0xFF, word & 0xFF});
    return image;
}

}  // namespace

// Names the catalogue entry in gtest's messages instead of dumping its bytes.
void PrintTo(const TiffSample& sample, std::ostream* out)
{
    *out << sample.name;
}

namespace {

class TiffSampleTest : public ::testing::TestWithParam<TiffSample> {};

// Runs once for each catalogue entry. The entry brings its own tolerance, because lossy or
// quantising codecs do not give back the exact samples.
TEST_P(TiffSampleTest, DecodesToThePixelsWritten)
{
    const TiffSample& sample = GetParam();
    TempFolder folder;
    const auto path = folder / (sample.name + ".tif");
    WriteTiff(path, sample.image);
    TBitmap bitmap;
    ASSERT_EQ(LoadError(path, bitmap), "");
    EXPECT_TRUE(SamePicture(bitmap, sample.image.width, sample.image.height, ExpectedPixels(sample.image),
                            sample.tolerance));
}

// The entry's name becomes part of the test name, so it has to be unique and consist of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Catalogue, TiffSampleTest, ::testing::ValuesIn(TiffSamples()),
                         [](const ::testing::TestParamInfo<TiffSample>& info) { return info.param.name; });

TEST(TiffLoader, OneRedPixelIsZeroZeroFFFFInMemory)
{
    TempFolder folder;
    WriteRgbTiff(folder / "red.tif", 1, 1, {0xFFFF0000});
    TBitmap bitmap;
    ASSERT_EQ(LoadError(folder / "red.tif", bitmap), "");
    ASSERT_EQ(bitmap.Width(), 1u);
    ASSERT_EQ(bitmap.Height(), 1u);
    // The word 0xFFFF0000 lies in memory as blue, green, red, alpha on a little-endian machine.
    // The other tests compare whole words and would not notice a different byte order.
    const std::uint8_t expected[4] = {0, 0, 255, 255};
    EXPECT_EQ(std::memcmp(bitmap.Pixels(), expected, 4), 0);
}

// Whether the bitmap's alpha byte is an alpha channel, and the pixel's shape, as the
// file's tags say.
TEST(TiffLoader, KeepsWhetherTheFileHasAlphaAndItsResolution)
{
    struct Case {
        const char* name;
        std::uint16_t samplesPerPixel;
        std::uint16_t photometric;
        // -1 stands for a file without an extra-sample tag, as in the untagged row.
        int extraSample;
        float xResolution;
        float yResolution;
        bool alpha;
        // Whether the colour is still unmultiplied. Just the grey row with unassociated alpha
        // expects it, because the conversion multiplies RGB by its alpha but leaves grey as it
        // was.
        bool straight;
        // A resolution counts only when both directions have one: 204 across with 0 down is
        // expected to come back as 0 and 0.
        double expectedX;
        double expectedY;
    };
    const Case cases[] = {
        {"rgb, square pixels", 3, PHOTOMETRIC_RGB, -1, 300, 300, false, false, 300, 300},
        {"fax resolution", 1, PHOTOMETRIC_MINISWHITE, -1, 204, 98, false, false, 204, 98},
        {"only across", 3, PHOTOMETRIC_RGB, -1, 204, 0, false, false, 0, 0},
        {"no resolution", 3, PHOTOMETRIC_RGB, -1, 0, 0, false, false, 0, 0},
        {"rgba associated", 4, PHOTOMETRIC_RGB, EXTRASAMPLE_ASSOCALPHA, 0, 0, true, false, 0, 0},
        {"rgba unassociated", 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA, 0, 0, true, false, 0, 0},
        {"rgba untagged", 4, PHOTOMETRIC_RGB, -1, 0, 0, true, false, 0, 0},
        {"rgb + unspecified", 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNSPECIFIED, 0, 0, true, false, 0, 0},
        {"grey + alpha", 2, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, 0, 0, true, true, 0, 0},
        {"grey + unspecified", 2, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNSPECIFIED, 0, 0, false, false, 0, 0},
        {"grey + associated", 2, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_ASSOCALPHA, 0, 0, true, false, 0, 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffImage image;
        image.width = 3;
        image.height = 2;
        image.samplesPerPixel = c.samplesPerPixel;
        image.photometric = c.photometric;
        image.extraSample = c.extraSample;
        image.xResolution = c.xResolution;
        image.yResolution = c.yResolution;
        // The count follows samplesPerPixel, so each layout gets a complete picture; the value
        // itself does not matter, as only the properties are compared.
        image.samples.assign(std::size_t(image.width) * image.height * c.samplesPerPixel, 200);
        const auto path = folder / "shape.tif";
        WriteTiff(path, image);
        TBitmap bitmap;
        ASSERT_EQ(LoadError(path, bitmap), "");
        EXPECT_EQ(bitmap.HasAlpha(), c.alpha);
        EXPECT_EQ(bitmap.StraightAlpha(), c.straight);
        EXPECT_EQ(bitmap.XResolution(), c.expectedX);
        EXPECT_EQ(bitmap.YResolution(), c.expectedY);
    }
}

// A decode given up reads no file, and one in bands stops at its next piece.
TEST(TiffLoader, ADecodeGivenUpStopsAtItsNextPiece)
{
    TempFolder folder;
    const std::uint32_t width = 2000, height = 1600;  // decoded in bands
    WriteRgbTiff(folder / "big.tif", width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0xFF0000));
    // Set before the load begins, so the decode meets the request from its very start, both from a
    // file and from memory.
    std::atomic<bool> flag{true};
    {
        // The inner block ends this scope before the flag is cleared and the second scope is made,
        // so the two never overlap.
        const GiveUpScope scope(&flag);
        TBitmap bitmap;
        EXPECT_THROW(LoadTiffBitmap((folder / "big.tif").string(), bitmap), WorkGivenUp);
        const std::vector<std::uint8_t> bytes = ReadFileBytes(folder / "big.tif");
        EXPECT_THROW(LoadTiffBitmapFromMemory(bytes.data(), bytes.size(), "big.tif", bitmap), WorkGivenUp);
    }
    flag = false;
    const GiveUpScope scope(&flag);
    TBitmap bitmap;
    ASSERT_EQ(LoadError(folder / "big.tif", bitmap), "");
    // With the flag cleared, the same file loads under a scope to its last pixel, which lies in
    // the last band. The words were written without an alpha byte, and the loader fills in 0xFF.
    EXPECT_EQ(bitmap.ScanLine(height - 1)[width - 1], 0xFFFF0000u);
}

TEST(TiffLoader, TopRowComesFirst)
{
    TempFolder folder;
    WriteRgbTiff(folder / "rows.tif", 2, 2, {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF});
    TBitmap bitmap;
    ASSERT_EQ(LoadError(folder / "rows.tif", bitmap), "");
    EXPECT_EQ(bitmap.ScanLine(0)[0], 0xFFFF0000u);
    EXPECT_EQ(bitmap.ScanLine(1)[1], 0xFF0000FFu);
}

TEST(TiffLoader, MultiPageFileGivesItsFirstPage)
{
    TempFolder folder;
    const TiffImage first = SolidRgb(24, 20, 0xFF00FF00);
    // The pages differ in size as well as colour, so loading the wrong one already fails the size
    // check.
    WriteTiff(folder / "pages.tif", {first, SolidRgb(10, 10, 0xFF0000FF), SolidRgb(5, 7, 0xFFFF0000)});
    TBitmap bitmap;
    ASSERT_EQ(LoadError(folder / "pages.tif", bitmap), "");
    EXPECT_TRUE(SamePicture(bitmap, 24, 20, ExpectedPixels(first)));
}

// One way for opening to fail: make prepares whatever should lie in the folder and returns the
// path to load. It may create nothing, as for the missing file.
struct OpenFailure {
    std::string name;
    std::function<std::filesystem::path(const TempFolder&)> make;
};

void PrintTo(const OpenFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class TiffOpenFailureTest : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(TiffOpenFailureTest, GivesTheOpenMessageAndLeavesTheBitmap)
{
    TempFolder folder;
    const auto path = GetParam().make(folder);
    TBitmap bitmap = Marked();
    // All cases expect the same text, whatever the reason for the failure, and it has to name the
    // path exactly as it was passed in.
    EXPECT_EQ(LoadError(path, bitmap), OpenMessage(path));
    ExpectStillMarked(bitmap);
}

std::filesystem::path WriteBytesAs(const TempFolder& folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    WriteFileBytes(folder / name, bytes);
    return folder / name;
}

// Writes a valid file and keeps its first size bytes; 0 stands for half of the file, whose length
// is not known in advance. The 8 used below is the length of a classic TIFF header, so nothing
// after it is left.
std::filesystem::path ValidTiffCutTo(const TempFolder& folder, std::size_t size)
{
    WriteTiff(folder / "whole.tif", SolidRgb(24, 20, 0xFF336699));
    auto bytes = ReadFileBytes(folder / "whole.tif");
    bytes.resize(size == 0 ? bytes.size() / 2 : size);
    return WriteBytesAs(folder, "cut.tif", bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TiffOpenFailureTest,
    ::testing::Values(
        OpenFailure{"missing_file", [](const TempFolder& f) { return f / "missing.tif"; }},
        OpenFailure{"empty_file", [](const TempFolder& f) { return WriteBytesAs(f, "empty.tif", {}); }},
        OpenFailure{"text_file",
                    [](const TempFolder& f) {
                        const std::string text = "Dies ist kein Bild.\n";
                        return WriteBytesAs(f, "text.tif", {text.begin(), text.end()});
                    }},
        OpenFailure{"zero_width", [](const TempFolder& f) { return WriteBytesAs(f, "w0.tif", HandMadeGreyTiff(0, 5, 5, {})); }},
        OpenFailure{"zero_height", [](const TempFolder& f) { return WriteBytesAs(f, "h0.tif", HandMadeGreyTiff(5, 0, 5, {})); }},
        OpenFailure{"bigtiff",
                    [](const TempFolder& f) {
                        // The last argument asks for the BigTIFF form. The picture inside is
                        // complete, yet the loader is expected to refuse it like a file it cannot
                        // open.
                        WriteTiff(f / "big.tif", SolidRgb(4, 4, 0xFF00FF00), true);
                        return f / "big.tif";
                    }},
        OpenFailure{"header_only", [](const TempFolder& f) { return ValidTiffCutTo(f, 8); }},
        // libtiff writes the directory after the data: half the file has none.
        OpenFailure{"directory_cut_off", [](const TempFolder& f) { return ValidTiffCutTo(f, 0); }},
        OpenFailure{"folder_named_tif",
                    [](const TempFolder& f) {
                        std::filesystem::create_directory(f / "a.tif");
                        return f / "a.tif";
                    }},
        // Opening a FIFO must neither wait for a writer nor read from one.
        OpenFailure{"fifo_named_tif",
                    [](const TempFolder& f) {
                        EXPECT_EQ(mkfifo((f / "a.tif").c_str(), 0600), 0);
                        return f / "a.tif";
                    }},
        OpenFailure{"device", [](const TempFolder&) { return std::filesystem::path("/dev/null"); }}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return info.param.name; });

// The sizes break different limits. 70000 x 70000 is 4.9 billion pixels, which wraps to about 605
// million in 32 bits and would look harmless. 600,000,000 x 1 fits as a pixel count, but at 4
// bytes a pixel it needs 2.4 billion bytes, more than a signed 32-bit number holds.
struct HugeImage {
    std::uint32_t width;
    std::uint32_t height;
};

void PrintTo(const HugeImage& image, std::ostream* out)
{
    *out << image.width << "x" << image.height;
}

class TiffHugeImageTest : public ::testing::TestWithParam<HugeImage> {};

// A small file may claim any size: it is refused before anything is allocated.
TEST_P(TiffHugeImageTest, FailsWithTheSizingMessageAndLeavesTheBitmap)
{
    TempFolder folder;
    // All rows are declared as one strip, while just 16 bytes of data follow.
    const auto bytes = HandMadeGreyTiff(GetParam().width, GetParam().height, GetParam().height, std::vector<std::uint8_t>(16, 7));
    // Makes sure that the claimed size is not backed by data, which is the point of the test.
    ASSERT_LT(bytes.size(), 200u);
    WriteFileBytes(folder / "huge.tif", bytes);
    TBitmap bitmap = Marked();
    EXPECT_EQ(LoadError(folder / "huge.tif", bitmap), "Unable to create TJclBitmap32 buffer");
    ExpectStillMarked(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TiffHugeImageTest,
                         ::testing::Values(HugeImage{100000, 100000}, HugeImage{70000, 70000},
                                           HugeImage{1, 600'000'000}, HugeImage{600'000'000, 1}),
                         [](const ::testing::TestParamInfo<HugeImage>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(TiffLoader, TruncatedDataStillGivesEveryRow)
{
    TempFolder folder;
    std::vector<std::uint8_t> grey(16 * 16);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = std::uint8_t(i * 7);
    // Strips of 4 rows hold 64 bytes each. Cutting 96 bytes removes the fourth strip and 32 bytes
    // of the third, which works because the pixel data lies at the end of the file.
    auto bytes = HandMadeGreyTiff(16, 16, 4, grey);
    bytes.resize(bytes.size() - 16 * 6);  // the last strip and half the third are gone
    WriteFileBytes(folder / "cut.tif", bytes);
    TBitmap bitmap;
    ASSERT_EQ(LoadError(folder / "cut.tif", bitmap), "");
    ASSERT_EQ(bitmap.Width(), 16u);
    ASSERT_EQ(bitmap.Height(), 16u);
    // Checks rows 0 to 7, the two complete strips. What the cut strip decodes to is left open, and
    // for the lower rows just the bitmap's size is checked.
    for (std::uint32_t i = 0; i < 16 * 8; ++i)
        EXPECT_EQ(bitmap.Pixels()[i], Word(grey[i], grey[i], grey[i])) << i;
}

TEST(TiffLoader, DamagedStripStillGivesEveryRow)
{
    TempFolder folder;
    // Picked by position, so the next line guards against a catalogue whose order has changed.
    TiffSample sample = TiffSamples()[4];  // deflate
    ASSERT_EQ(sample.name, "deflate");
    WriteTiff(folder / "damaged.tif", sample.image);
    // Overwrite the middle of the second strip (rows 8 to 15) with garbage.
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    {
        // libtiff is asked where strip 1 lies, since the compressed length cannot be known
        // beforehand. The file is closed before it is rewritten below.
        TIFF* tif = TIFFOpen((folder / "damaged.tif").c_str(), "r");
        ASSERT_NE(tif, nullptr);
        offset = TIFFGetStrileOffset(tif, 1);
        size = TIFFGetStrileByteCount(tif, 1);
        TIFFClose(tif);
    }
    auto bytes = ReadFileBytes(folder / "damaged.tif");
    // The first two bytes stay as they are: they are the zlib header, and with them intact the
    // decoder starts on the strip and fails inside it rather than at once.
    for (std::uint64_t i = offset + 2; i < offset + size; ++i)
        bytes[i] = std::uint8_t(i * 151 + 3);
    WriteFileBytes(folder / "damaged.tif", bytes);

    TBitmap bitmap;
    ASSERT_EQ(LoadError(folder / "damaged.tif", bitmap), "");
    // Strips of 8 rows split the 20 rows into 0 to 7, 8 to 15 and 16 to 19, so the rows checked
    // below are the first and last of the two undamaged strips.
    const auto expected = ExpectedPixels(sample.image);
    ASSERT_EQ(bitmap.Width(), 24u);
    ASSERT_EQ(bitmap.Height(), 20u);
    // The damaged strip's rows hold whatever the codec made of the garbage; the rows
    // of the strips around it are exact.
    for (std::uint32_t y : {0u, 7u, 16u, 19u})
        for (std::uint32_t x = 0; x < 24; ++x)
            EXPECT_EQ(bitmap.ScanLine(y)[x], expected[y * 24 + x]) << x << "," << y;
}

// Strips larger than libtiff may allocate are not decoded: the bitmap stays white.
TEST(TiffLoader, StripsOverTheAllocationLimitLeaveAWhiteBitmap)
{
    // Room for the LZW decoder's tables (about 120 kB), not for a 240 kB strip.
    const ImageLimits limits{1u << 20, 1u << 20, 200'000};
    // A row takes 4000 * 3 = 12000 bytes, so 8 rows are 96,000 bytes and all 20 are 240,000. The
    // limit of 200,000 lies between them, and the strip height alone decides whether the picture
    // decodes.
    TiffImage image = SolidRgb(4000, 20, 0xFF336699);
    image.compression = COMPRESSION_LZW;  // libtiff cuts a single uncompressed strip itself
    ASSERT_EQ(image.rowsPerStrip, 8u);    // 96 kB a strip
    TiffImage oneStrip = image;
    oneStrip.rowsPerStrip = image.height;  // 240 kB
    TempFolder folder;
    for (const auto& [written, picture] : {std::pair{image, ExpectedPixels(image)},
                                           std::pair{oneStrip, std::vector<std::uint32_t>(4000 * 20, 0xFFFFFFFF)}}) {
        WriteTiff(folder / "strips.tif", written);
        const auto bytes = ReadFileBytes(folder / "strips.tif");
        TBitmap bitmap;
        // The load must not throw in either case; an undecoded strip shows only in the pixels.
        LoadTiffBitmapFromMemory(bytes.data(), bytes.size(), "strips.tif", bitmap, limits);
        EXPECT_TRUE(SamePicture(bitmap, 4000, 20, picture)) << written.rowsPerStrip << " rows a strip";
    }
}

// Sample layouts libtiff's conversion refuses: no error, the bitmap stays white.
TEST(TiffLoader, RefusedConversionsLeaveAWhiteBitmap)
{
    TiffImage floatGrey;
    floatGrey.width = 6;
    floatGrey.height = 4;
    floatGrey.bitsPerSample = 32;
    floatGrey.samplesPerPixel = 1;
    floatGrey.photometric = PHOTOMETRIC_MINISBLACK;
    floatGrey.sampleFormat = SAMPLEFORMAT_IEEEFP;
    for (int i = 0; i < 24; ++i) {
        const float v = 0.25f * float(i % 4);
        std::uint32_t bits;
        // TiffImage keeps samples as 32-bit integers, so the float goes in as its bit pattern.
        std::memcpy(&bits, &v, 4);
        floatGrey.samples.push_back(bits);
    }
    // Copies the size and the 32 bits of floatGrey and changes the rest; 72 samples are 24 pixels
    // of three. cmyk16 is built from this one in turn and has 24 pixels of four, so a change to
    // floatGrey reaches all three.
    TiffImage int32Rgb = floatGrey;
    int32Rgb.sampleFormat = SAMPLEFORMAT_UINT;
    int32Rgb.samplesPerPixel = 3;
    int32Rgb.photometric = PHOTOMETRIC_RGB;
    int32Rgb.samples.assign(72, 0x12345678);
    TiffImage cmyk16;
    cmyk16 = int32Rgb;
    cmyk16.bitsPerSample = 16;
    cmyk16.samplesPerPixel = 4;
    cmyk16.photometric = PHOTOMETRIC_SEPARATED;
    cmyk16.samples.assign(96, 0x1234);

    TempFolder folder;
    for (const TiffImage& image : {floatGrey, int32Rgb, cmyk16}) {
        WriteTiff(folder / "refused.tif", image);
        TBitmap bitmap;
        ASSERT_EQ(LoadError(folder / "refused.tif", bitmap), "");
        EXPECT_TRUE(SamePicture(bitmap, 6, 4, std::vector<std::uint32_t>(24, 0xFFFFFFFF)))
            << image.bitsPerSample << " bits, photometric " << image.photometric;
    }
}

TEST(TiffLoader, NamesWithSpacesNewlinesAndUmlautsWork)
{
    TempFolder folder;
    for (const std::string name : {"mit Leerzeichen.tif", "zwei\nZeilen.tif", "Größe äöü €.tif", "'quoted'.tif"}) {
        WriteRgbTiff(folder / name, 1, 1, {0xFF102030});
        TBitmap bitmap;
        EXPECT_EQ(LoadError(folder / name, bitmap), "") << name;
        EXPECT_EQ(bitmap.Pixels()[0], 0xFF102030u) << name;
        // Overwrites the good file with two bytes that are no TIFF, so the same name is also
        // checked inside the error message, newline and umlauts included.
        WriteFileBytes(folder / name, {'n', 'o'});
        EXPECT_EQ(LoadError(folder / name, bitmap), OpenMessage(folder / name));
    }
}

TEST(TiffLoader, LibtiffNeverWritesToTheTerminal)
{
    TempFolder folder;
    WriteFileBytes(folder / "text.tif", {'h', 'e', 'l', 'l', 'o'});
    WriteTiff(folder / "big.tif", SolidRgb(4, 4, 0xFF00FF00), true);
    auto truncated = HandMadeGreyTiff(64, 64, 8, std::vector<std::uint8_t>(100, 9));
    WriteFileBytes(folder / "cut.tif", truncated);
    TiffImage unknown = SolidRgb(4, 4, 0xFF00FF00);
    unknown.compression = 12345;  // a number libtiff has no codec for
    // The strip bytes are supplied directly, because libtiff has no codec that could encode them.
    unknown.rawStrips = {{1, 2, 3}};
    WriteTiff(folder / "unknown.tif", unknown);

    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // The files were written before the capture began, so only output from loading counts. Whether
    // each load succeeds does not matter here, and the message is dropped.
    for (const char* name : {"text.tif", "big.tif", "cut.tif", "unknown.tif"}) {
        TBitmap bitmap;
        LoadError(folder / name, bitmap);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// An 8-bit grey image of one value, LZW-compressed in strips of 64 rows: a large
// picture in a small file.
void WriteUniformGreyTiff(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                          std::uint8_t grey)
{
    // The file is complete only once TIFFClose has run, which happens when this pointer goes out
    // of scope, also after a failed assertion. Callers can therefore measure the file as soon as
    // the function returns.
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(path.c_str(), "w"), &TIFFClose);
    ASSERT_TRUE(tif);
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, 64);
    const std::vector<std::uint8_t> row(width, grey);
    for (std::uint32_t y = 0; y < height; ++y)
        ASSERT_EQ(TIFFWriteScanline(tif.get(), const_cast<std::uint8_t*>(row.data()), y, 0), 1);
}

// One load to be tried twice: message is expected while memory is short, the size and the two
// corner pixels once it is free again.
struct HeldBeside {
    std::string name;
    // Writes the file; gives the bytes loading it reserves at least.
    std::function<std::uint64_t(const std::filesystem::path&)> make;
    std::string message;  // "{path}" stands for the file's path
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t firstPixel;  // of the picture loaded
    std::uint32_t lastPixel;
};

void PrintTo(const HeldBeside& row, std::ostream* out)
{
    *out << row.name;
}

class LoadBesideAReservation : public ::testing::TestWithParam<HeldBeside> {};

// Other decodes hold everything the account grants but half of what this load needs:
// the load is refused with the loader's own message, without touching the bitmap, and gives back what it had
// reserved; once the others give their reservations back, the same file loads. The
// others take what the account grants at that moment, so nothing here depends on the
// machine's free memory staying as it was read.
TEST_P(LoadBesideAReservation, IsRefusedUntilTheOtherIsGivenBack)
{
    const HeldBeside& row = GetParam();
    TempFolder folder;
    const auto path = folder / "a.tif";
    const std::uint64_t need = row.make(path);
    const std::uint64_t available = AvailableMemoryBytes();
    // The second load has to succeed for real, so a machine without ample room skips the test
    // instead of failing it.
    if (available < 4 * need)
        GTEST_SKIP() << "the machine has only " << available << " bytes free";
    // The path is known only after the folder exists, so it is filled in here; rows without the
    // placeholder keep their text.
    std::string message = row.message;
    if (const auto at = message.find("{path}"); at != std::string::npos)
        message.replace(at, 6, path.string());

    TBitmap bitmap = Marked();
    {
        // Half of what the load needs is kept free: the file fits, the whole load not.
        MemoryReservation other, kept;
        // The order matters: this share is reserved first, other then takes the rest, and
        // releasing the share leaves just that much for the load. Were other to go first, there
        // would be nothing left to set aside.
        ASSERT_TRUE(kept.Add(need / 2));
        // Asks for each size until it is refused and then halves it, down to 4096 bytes. With
        // 10000 bytes left, 8192 would be granted and 4096 refused, leaving 1808.
        for (std::uint64_t chunk = std::uint64_t(1) << 50; chunk >= 4096; chunk /= 2) {
            while (other.Add(chunk)) {
            }
        }
        kept.Release();
        // Without this, a refusal could come from something other than the competing reservation.
        ASSERT_GT(MemoryReservationInternals::Bytes(other), 0u);
        EXPECT_EQ(LoadError(path, bitmap), message);
        ExpectStillMarked(bitmap);
        // The total equals what other holds, so the failed load has returned everything it
        // reserved on the way.
        EXPECT_EQ(MemoryReservationInternals::ReservedBytes(ProcessMemoryAccount()),
                  MemoryReservationInternals::Bytes(other));
    }
    // Leaving the block has destroyed other and returned its memory.
    ASSERT_EQ(LoadError(path, bitmap), "");
    // A successful load keeps no reservation either, even though its bitmap is still alive.
    EXPECT_EQ(MemoryReservationInternals::ReservedBytes(ProcessMemoryAccount()), 0u);
    ASSERT_EQ(bitmap.Width(), row.width);
    ASSERT_EQ(bitmap.Height(), row.height);
    EXPECT_EQ(bitmap.Pixels()[0], row.firstPixel);
    EXPECT_EQ(bitmap.Pixels()[std::size_t(row.width) * row.height - 1], row.lastPixel);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoadBesideAReservation,
    ::testing::Values(
        // A 30-million-pixel picture: 300 MB with its printing head-room.
        HeldBeside{"bitmap",
                   [](const std::filesystem::path& path) {
                       WriteUniformGreyTiff(path, 6000, 5000, 0x40);
                       // The file's bytes are added because it is read into memory beside the
                       // bitmap. Half of the sum has room for the small compressed file but not
                       // for the picture, so the bitmap message is the one expected.
                       return *BitmapNeedBytes(6000, 5000) + std::filesystem::file_size(path);
                   },
                   kCannotCreateBitmap, 6000, 5000, Word(0x40, 0x40, 0x40), Word(0x40, 0x40, 0x40)},
        // A small picture in a 256 MiB file: the file itself does not fit.
        HeldBeside{"file",
                   [](const std::filesystem::path& path) {
                       WriteFileBytes(path, HandMadeGreyTiff(16, 16, 16, GreyRampData(16, 16)));
                       // Lengthens the file behind its picture data, so the 16 x 16 picture still
                       // decodes. Half of the size is 128 MiB, too little for the file itself, and
                       // the load fails with the open message before a bitmap is made.
                       std::filesystem::resize_file(path, 256u << 20);
                       return std::uint64_t(256u << 20);
                   },
                   "Unable to open file '{path}'", 16, 16, Word(GreyRamp(0, 0), GreyRamp(0, 0), GreyRamp(0, 0)),
                   Word(GreyRamp(15, 15), GreyRamp(15, 15), GreyRamp(15, 15))}),
    [](const ::testing::TestParamInfo<HeldBeside>& info) { return info.param.name; });

}  // namespace
