// Images reach the job in the leanest lossless form their pixels allow: bitonal
// bitmaps as 1-bit grey, grey bitmaps as 8-bit grey, anything else as 8-bit RGB, and
// the printed page shows exactly the bitmap's pixels.
#include "InPlaceRunner.h"
#include "CupsPrinter.h"
#include "ImageForPdf.h"
#include "PrintSystemTest.h"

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

struct LeanCase {
    const char* what;
    PixelFunction drawn;     // the bitmap
    PixelFunction expected;  // what the page must show
    std::uint32_t width, height;
    bool fitted;             // else copied 1:1 at the corner
    bool greyPrinter;
    const char* color;
    int bits;
};

// 700 x 900 fitted and centred on Generic-PDF's 4800 x 6000 dots: see PlacementTest.
const Rect kFitted{67, 0, 4733, 5999};

const LeanCase kCases[] = {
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
};

void PrintTo(const LeanCase& c, std::ostream* out)
{
    *out << c.what;
}

class LeanImageTest : public SharedPrintSystemTest, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(LeanImageTest, SmallestLosslessFormAndTheSamePixelsOnThePage)
{
    const LeanCase& c = GetParam();
    CupsPrinter printer(InPlaceRunner());
    printer.PrinterIndex();
    if (c.greyPrinter)
        printer.Device().setColorMode(QPrinter::GrayScale);
    const TBitmap bitmap = BitmapOf(c.drawn, c.width, c.height);
    const Rect whole{0, 0, std::int32_t(c.width), std::int32_t(c.height)};
    const auto job = PrintOne(printer, [&](PageCanvas& canvas) {
        if (c.fitted)
            canvas.DrawScaled(kFitted, bitmap);
        else
            canvas.CopyUnscaled(whole, bitmap, whole);
    });
    ExpectOneLosslessImage(job, int(c.width), int(c.height), c.color, c.bits);
    ExpectPlacement(job, kGenericPdf, c.fitted ? kFitted : whole, whole, !c.fitted, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LeanImageTest, ::testing::ValuesIn(kCases),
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
