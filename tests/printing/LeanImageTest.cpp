// Images reach the job in the leanest lossless form their pixels allow: bitonal
// bitmaps as 1-bit grey, grey bitmaps as 8-bit grey, anything else as 8-bit RGB, and
// the printed page shows exactly the bitmap's pixels (those of a bitmap with an alpha
// channel as they show over the white paper).
#include "CupsPrinterInternals.h"
#include "ImageForPdf.h"
#include "PrintSystemTest.h"
#include "TiffFixtures.h"
#include "TiffLoader.h"

#include <QPrinter>

namespace {

using PixelFunction = std::function<std::uint32_t(std::uint32_t, std::uint32_t)>;

// Alpha bytes that must play no part.
std::uint32_t Junk(std::uint32_t x, std::uint32_t y)
{
    return ((x / 10 + y / 10) % 3) * 0x7Fu << 24;
}

std::uint32_t BitonalPixel(std::uint32_t x, std::uint32_t y)
{
    const bool black = ((x / 10) * 7 + (y / 10) * 3) % 5 < 2;
    return Junk(x, y) | (black ? 0x000000u : 0xFFFFFFu);
}

std::uint32_t GreyPixel(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t level = ((x / 10) * 37 + (y / 10) * 91 + 1) % 256;
    return Junk(x, y) | level * 0x010101u;
}

// The pixel at the bottom-right corner, the last one a scan reaches, replaced.
PixelFunction LastPixel(PixelFunction base, std::uint32_t width, std::uint32_t height, std::uint32_t last)
{
    return [=](std::uint32_t x, std::uint32_t y) { return x == width - 1 && y == height - 1 ? last : base(x, y); };
}

// Black at the top-left and bottom-right corners, so that the image's extent shows on
// the page however light the rest is.
PixelFunction BlackCorners(PixelFunction base, std::uint32_t width, std::uint32_t height)
{
    return [=](std::uint32_t x, std::uint32_t y) {
        return (x == 0 && y == 0) || (x == width - 1 && y == height - 1) ? Junk(x, y) : base(x, y);
    };
}

// Pseudo-random bits of x, y and a seed.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint64_t v = (std::uint64_t(y) << 32 | x) ^ (std::uint64_t(seed) * 0x9E3779B97F4A7C15ULL);
    v ^= v >> 31;
    v *= 0xBF58476D1CE4E5B9ULL;
    v ^= v >> 29;
    return std::uint32_t(v >> 16);
}

// Levels of 20 to 220 (never white) that predict well one way, per channel seed:
// columns that darken slowly downwards with a little noise, each row nearly the one
// above (Up);
std::uint32_t Downwards(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    return 20 + (Hash(x, 0, seed) % 100 + y / 3) % 200 + Hash(x, y, seed) % 2;
}

// rows rising in even steps from left to right with a little noise, each pixel nearly
// the one before it plus its row's step (Sub);
std::uint32_t Rightwards(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    return 20 + (Hash(0, y, seed) % 200 + x * (1 + Hash(1, y, seed) % 3) + Hash(x, y, seed) % 2) % 200;
}

// paper that is not quite white: a few levels at random, which predicting only spreads.
std::uint32_t Paper(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    return 245 + Hash(x, y, seed) % 6;
}

using LevelFunction = std::uint32_t (*)(std::uint32_t, std::uint32_t, std::uint32_t);

PixelFunction GreyOf(LevelFunction level)
{
    return [=](std::uint32_t x, std::uint32_t y) { return Junk(x, y) | level(x, y, 1) * 0x010101u; };
}

PixelFunction ColourOf(LevelFunction level)
{
    return [=](std::uint32_t x, std::uint32_t y) {
        return Junk(x, y) | level(x, y, 1) << 16 | level(x, y, 2) << 8 | level(x, y, 3);
    };
}

// Grey as Qt weighs colour for a grey-only printer.
std::uint32_t GreyOfPattern(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t p = PatternPixel(x, y);
    const std::uint32_t grey = (((p >> 16) & 0xFF) * 11 + ((p >> 8) & 0xFF) * 16 + (p & 0xFF) * 5) / 32;
    return grey * 0x010101u;
}

TBitmap BitmapOf(const PixelFunction& pixel, std::uint32_t width, std::uint32_t height)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            bitmap.ScanLine(y)[x] = pixel(x, y);
    return bitmap;
}

// How the image's rows must be stored: as they are, or predicted as PNG's Sub or Up
// (/Predictor 11 or 12); Any: not looked at.
enum class Stored { Any, Plain, Sub, Up };

struct LeanCase {
    const char* what;
    PixelFunction drawn;     // the bitmap
    PixelFunction expected;  // what the page must show
    std::uint32_t width, height;
    bool fitted;             // else copied 1:1 at the corner
    bool greyPrinter;
    const char* color;
    int bits;
    Stored stored = Stored::Any;
};

// 700 x 900 fitted and centred on Generic-PDF's 4800 x 6000 dots: see PlacementTest.
const Rect kFitted{67, 0, 4733, 5999};

const LeanCase kLeanCases[] = {
    {"black and white: 1 bit", BitonalPixel, BitonalPixel, 600, 600, false, false, "gray", 1},
    {"black and white fitted: 1 bit", BitonalPixel, BitonalPixel, 700, 900, true, false, "gray", 1},
    {"grey: 8-bit grey", GreyPixel, GreyPixel, 600, 600, false, false, "gray", 8},
    {"black and white but the last pixel grey: 8-bit grey", LastPixel(BitonalPixel, 600, 600, 0x7F808080),
     LastPixel(BitonalPixel, 600, 600, 0x808080), 600, 600, false, false, "gray", 8},
    {"grey but the last pixel coloured: RGB", LastPixel(GreyPixel, 600, 600, 0x00FF0000),
     LastPixel(GreyPixel, 600, 600, 0xFF0000), 600, 600, false, false, "rgb", 8},
    {"colour on a grey-only printer: grey", PatternPixel, GreyOfPattern, 600, 600, false, true, "gray", 8},
    // 11.5 MB of samples: compressed in bands on every core the machine has.
    {"large colour: RGB in bands", PatternPixel, PatternPixel, 2400, 1600, false, false, "rgb", 8},
    // Rows of odd widths, stored plain or predicted, whichever their pixels favour;
    // 1-bit rows always plain.
    {"1 px wide, 1 bit", BlackCorners(BitonalPixel, 1, 700), BlackCorners(BitonalPixel, 1, 700), 1, 700, false,
     false, "gray", 1, Stored::Plain},
    {"7 px wide, 1 bit", BlackCorners(BitonalPixel, 7, 700), BlackCorners(BitonalPixel, 7, 700), 7, 700, false,
     false, "gray", 1, Stored::Plain},
    {"333 px wide, 1 bit", BlackCorners(BitonalPixel, 333, 700), BlackCorners(BitonalPixel, 333, 700), 333, 700,
     false, false, "gray", 1, Stored::Plain},
    // One byte a row: a filter-type byte a row costs more than predicting it saves.
    {"1 px wide, grey darkening downwards: plain", GreyOf(Downwards), GreyOf(Downwards), 1, 700, false, false,
     "gray", 8, Stored::Plain},
    {"7 px wide, grey rising rightwards: Sub", GreyOf(Rightwards), GreyOf(Rightwards), 7, 700, false, false, "gray",
     8, Stored::Sub},
    {"333 px wide, grey paper: plain", GreyOf(Paper), GreyOf(Paper), 333, 700, false, false, "gray", 8,
     Stored::Plain},
    // Three bytes a row: too few sampled to tell.
    {"1 px wide, colour darkening downwards", ColourOf(Downwards), ColourOf(Downwards), 1, 700, false, false, "rgb",
     8},
    {"7 px wide, colour darkening downwards: Up", ColourOf(Downwards), ColourOf(Downwards), 7, 700, false, false,
     "rgb", 8, Stored::Up},
    {"333 px wide, colour rising rightwards: Sub", ColourOf(Rightwards), ColourOf(Rightwards), 333, 700, false,
     false, "rgb", 8, Stored::Sub},
    // Large enough for several bands (on a machine of more than one core): each band's
    // first row is predicted from the last row of the band before.
    {"large colour darkening downwards: Up across bands", ColourOf(Downwards), ColourOf(Downwards), 4000, 3000,
     false, false, "rgb", 8, Stored::Up},
    {"large grey rising rightwards: Sub across bands", GreyOf(Rightwards), GreyOf(Rightwards), 4000, 3000, false,
     false, "gray", 8, Stored::Sub},
};

// The /Predictor FlateDecode is given for each way of storing rows.
std::optional<int> PredictorOf(Stored stored)
{
    if (stored == Stored::Sub)
        return 11;
    if (stored == Stored::Up)
        return 12;
    return std::nullopt;
}

void PrintTo(const LeanCase& c, std::ostream* out)
{
    *out << c.what;
}

class LeanImageTest : public SharedPrintSystemTest, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(LeanImageTest, SmallestLosslessFormAndTheSamePixelsOnThePage)
{
    const LeanCase& c = GetParam();
    CupsPrinter printer(inPlace_);
    printer.PrinterIndex();
    if (c.greyPrinter)
        CupsPrinterInternals::Device(printer).setColorMode(QPrinter::GrayScale);
    const TBitmap bitmap = BitmapOf(c.drawn, c.width, c.height);
    const Rect whole{0, 0, std::int32_t(c.width), std::int32_t(c.height)};
    const auto job = PrintOne(printer, [&](PageCanvas& canvas) {
        if (c.fitted)
            canvas.DrawScaled(kFitted, bitmap);
        else
            canvas.CopyUnscaled(whole, bitmap, whole);
    });
    ExpectOneLosslessImage(job, int(c.width), int(c.height), c.color, c.bits);
    if (c.stored != Stored::Any) {
        EXPECT_EQ(FirstStreamPredictor(job.document), PredictorOf(c.stored));
    }
    ExpectPlacement(job, kGenericPdf, c.fitted ? kFitted : whole, whole, !c.fitted, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LeanImageTest, ::testing::ValuesIn(kLeanCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Files with an alpha channel, as scan and fax tools write black text on a transparent
// background: each pixel goes on the page over the white paper, and the image's form
// is the leanest the pixels allow as they show there. 200 x 120 pixels copied 1:1.
constexpr std::uint32_t kPaperWidth = 200;
constexpr std::uint32_t kPaperHeight = 120;

// The text: black cells, and black at the corners so that the image's extent shows.
bool Text(std::uint32_t x, std::uint32_t y)
{
    return (x == 0 && y == 0) || (x == kPaperWidth - 1 && y == kPaperHeight - 1)
           || ((x / 10) * 7 + (y / 10) * 3) % 5 < 2;
}

// Around the text, the row of cells a pixel is in, of three in turn: 1 holds the
// half-transparent cells of the files that have them, 0 and 2 the transparent background.
int Band(std::uint32_t y)
{
    return int(y / 10 % 3);
}

using SamplesFunction = std::function<std::vector<std::uint32_t>(std::uint32_t, std::uint32_t)>;

struct PaperCase {
    const char* what;
    std::uint16_t samplesPerPixel;
    std::uint16_t photometric;
    int extraSample;
    SamplesFunction samples;  // the file's samples of the pixel at x, y, alpha last
    PixelFunction expected;   // what the page must show
    const char* color;
    int bits;
};

const PaperCase kPaperCases[] = {
    // Transparent black and transparent white alike are the paper.
    {"RGBA, black text on a transparent background: 1 bit", 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA,
     [](std::uint32_t x, std::uint32_t y) -> std::vector<std::uint32_t> {
         if (Text(x, y))
             return {0, 0, 0, 255};
         return x / 10 % 2 ? std::vector<std::uint32_t>{255, 255, 255, 0} : std::vector<std::uint32_t>{0, 0, 0, 0};
     },
     [](std::uint32_t x, std::uint32_t y) { return Text(x, y) ? 0x000000u : 0xFFFFFFu; }, "gray", 1},
    // Under a transparent pixel any grey: the page is still black and white.
    {"grey and alpha, black text on a transparent background: 1 bit", 2, PHOTOMETRIC_MINISBLACK,
     EXTRASAMPLE_UNASSALPHA,
     [](std::uint32_t x, std::uint32_t y) -> std::vector<std::uint32_t> {
         return Text(x, y) ? std::vector<std::uint32_t>{0, 255} : std::vector<std::uint32_t>{x / 10 % 2 ? 90u : 255u, 0};
     },
     [](std::uint32_t x, std::uint32_t y) { return Text(x, y) ? 0x000000u : 0xFFFFFFu; }, "gray", 1},
    // Grey with unassociated alpha comes from libtiff straight: grey 200 at half alpha
    // is 200 * 128 / 255 + 127 on the paper, not white.
    {"grey and alpha, half-transparent light grey: 8-bit grey", 2, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA,
     [](std::uint32_t x, std::uint32_t y) -> std::vector<std::uint32_t> {
         if (Text(x, y))
             return {0, 255};
         return Band(y) == 1 ? std::vector<std::uint32_t>{200, 128} : std::vector<std::uint32_t>{90, 0};
     },
     [](std::uint32_t x, std::uint32_t y) {
         if (Text(x, y))
             return 0x000000u;
         return Band(y) == 1 ? 0xE3E3E3u : 0xFFFFFFu;
     },
     "gray", 8},
    // Premultiplied in the file: grey 64 at half alpha is 64 + 127 on the paper, black
    // at half alpha 127.
    {"RGBA, half-transparent grey and black: 8-bit grey", 4, PHOTOMETRIC_RGB, EXTRASAMPLE_ASSOCALPHA,
     [](std::uint32_t x, std::uint32_t y) -> std::vector<std::uint32_t> {
         if (Text(x, y))
             return {0, 0, 0, 255};
         if (Band(y) == 1)
             return x / 10 % 2 ? std::vector<std::uint32_t>{64, 64, 64, 128} : std::vector<std::uint32_t>{0, 0, 0, 128};
         return {0, 0, 0, 0};
     },
     [](std::uint32_t x, std::uint32_t y) {
         if (Text(x, y))
             return 0x000000u;
         if (Band(y) == 1)
             return x / 10 % 2 ? 0xBFBFBFu : 0x7F7F7Fu;
         return 0xFFFFFFu;
     },
     "gray", 8},
    // A colour byte above its alpha (a damaged file) stops at white.
    {"RGBA, half-transparent colour: RGB", 4, PHOTOMETRIC_RGB, EXTRASAMPLE_ASSOCALPHA,
     [](std::uint32_t x, std::uint32_t y) -> std::vector<std::uint32_t> {
         if (Text(x, y))
             return {0, 0, 0, 255};
         if (Band(y) == 1)
             return x / 10 % 2 ? std::vector<std::uint32_t>{100, 0, 20, 128}
                               : std::vector<std::uint32_t>{255, 60, 20, 128};
         return {0, 0, 0, 0};
     },
     [](std::uint32_t x, std::uint32_t y) {
         if (Text(x, y))
             return 0x000000u;
         if (Band(y) == 1)
             return x / 10 % 2 ? 0xE37F93u : 0xFFBB93u;
         return 0xFFFFFFu;
     },
     "rgb", 8},
};

void PrintTo(const PaperCase& c, std::ostream* out)
{
    *out << c.what;
}

class TransparencyTest : public SharedPrintSystemTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(TransparencyTest, PrintsOverTheWhitePaperInTheLeanestFormOfWhatShows)
{
    const PaperCase& c = GetParam();
    TiffImage image;
    image.width = kPaperWidth;
    image.height = kPaperHeight;
    image.samplesPerPixel = c.samplesPerPixel;
    image.photometric = c.photometric;
    image.extraSample = c.extraSample;
    for (std::uint32_t y = 0; y < kPaperHeight; ++y)
        for (std::uint32_t x = 0; x < kPaperWidth; ++x)
            for (const std::uint32_t sample : c.samples(x, y))
                image.samples.push_back(sample);
    const auto path = folder_ / "alpha.tif";
    WriteTiff(path, image);
    TBitmap bitmap;
    ASSERT_TRUE(LoadTiffBitmap(path.string(), bitmap));
    ASSERT_TRUE(bitmap.HasAlpha());
    const std::vector<std::uint32_t> decoded(bitmap.Pixels(), bitmap.Pixels() + kPaperWidth * kPaperHeight);

    CupsPrinter printer(inPlace_);
    printer.PrinterIndex();
    const Rect whole{0, 0, std::int32_t(kPaperWidth), std::int32_t(kPaperHeight)};
    const auto job = PrintOne(printer, [&](PageCanvas& canvas) { canvas.CopyUnscaled(whole, bitmap, whole); });
    ExpectOneLosslessImage(job, int(kPaperWidth), int(kPaperHeight), c.color, c.bits);
    ExpectPlacement(job, kGenericPdf, whole, whole, true, c.expected);
    // The bitmap stays as decoded.
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), bitmap.Pixels()));
}

INSTANTIATE_TEST_SUITE_P(Files, TransparencyTest, ::testing::ValuesIn(kPaperCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

struct ClassifyCase {
    const char* what;
    PixelFunction pixel;
    Rect part;
    PdfPixels expected;
};

// 100 x 1000 bitmaps, tall enough to be looked at in several runs of rows; the colour
// or grey pixel sits at 99, 999.
const ClassifyCase kClassify[] = {
    {"all white", [](std::uint32_t, std::uint32_t) { return 0xFFFFFFFFu; }, {0, 0, 100, 1000}, PdfPixels::Bitonal},
    {"black and white, any alpha", BitonalPixel, {0, 0, 100, 1000}, PdfPixels::Bitonal},
    {"one grey pixel last", LastPixel(BitonalPixel, 100, 1000, 0xFF010101), {0, 0, 100, 1000}, PdfPixels::Grey},
    {"near-white grey", LastPixel(BitonalPixel, 100, 1000, 0xFFFEFEFE), {0, 0, 100, 1000}, PdfPixels::Grey},
    {"one colour pixel last", LastPixel(GreyPixel, 100, 1000, 0xFF000001), {0, 0, 100, 1000}, PdfPixels::Colour},
    {"red and green equal, blue not", LastPixel(GreyPixel, 100, 1000, 0xFF808081), {0, 0, 100, 1000},
     PdfPixels::Colour},
    {"colour pixel outside the part", LastPixel(BitonalPixel, 100, 1000, 0xFF00FF00), {0, 0, 99, 1000},
     PdfPixels::Bitonal},
    {"part of odd width inside", LastPixel(GreyPixel, 100, 1000, 0xFF00FF00), {3, 5, 70, 999}, PdfPixels::Grey},
};

TEST(ClassifyPixels, OnePassFindsTheLeanestForm)
{
    for (const auto& c : kClassify) {
        const TBitmap bitmap = BitmapOf(c.pixel, 100, 1000);
        for (const unsigned threads : {1u, 3u})
            EXPECT_EQ(ClassifyPixels(bitmap, c.part, threads), c.expected) << c.what << ", " << threads << " threads";
    }
}

}  // namespace
