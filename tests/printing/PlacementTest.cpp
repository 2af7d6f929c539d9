// Where an image lands in the job CUPS receives, read back from the spool and
// rendered at the resolution the job is printed at.
#include "CupsPrinterInternals.h"
#include "ForwardingPrinter.h"
#include "ListWindow.h"
#include "PrintRun.h"
#include "JobOptions.h"
#include "PrintSystemTest.h"
#include "PrinterCupsOptions.h"
#include "TiffFixtures.h"

#include <QPrinter>

namespace {

struct PlacementCase {
    const char* what;
    const QueueGeometry* queue;
    std::uint32_t width, height;  // the bitmap
    bool fitted;                  // DrawScaled into rect; otherwise CopyUnscaled 1:1 at 0, 0
    bool landscape;
    Rect rect;                    // where the image must land
    Rect shown;                   // the part of the bitmap that must show there
    QStringList dialogOptions = {};  // the print dialog's CUPS options
};

// Fitted rectangles by the placement arithmetic (factor PW/W or PH/H stored as float,
// product truncated):
//   700 x 900 on 4800 x 6000: 6000/900 = 6.6666665f is the smaller; 700 * 6.6666665 =
//     4666.67 -> 4666, 900 * 6.6666665 = 5999.9999 -> 5999; centred at (4800-4666)/2 = 67.
//   700 x 900 on 2379 x 3408: 2379/700 = 3.3985715f is the smaller; 700 * 3.3985715 =
//     2379.00004 -> 2379, 900 * 3.3985715 = 3058.71 -> 3058; centred at (3408-3058)/2 = 175.
const PlacementCase kCases[] = {
    {"fitted and centred", &kGenericPdf, 700, 900, true, false, {67, 0, 4733, 5999}, {0, 0, 700, 900}},
    {"fitted at the top-left", &kGenericPdf, 700, 900, true, false, {0, 0, 4666, 5999}, {0, 0, 700, 900}},
    {"same bitmap fitted on the A4 queue", &kOfficeA4, 700, 900, true, false, {0, 175, 2379, 3233},
     {0, 0, 700, 900}},
    {"unscaled: 600 x 600 covers one inch", &kGenericPdf, 600, 600, false, false, {0, 0, 600, 600},
     {0, 0, 600, 600}},
    {"unscaled on the A4 queue", &kOfficeA4, 600, 600, false, false, {0, 0, 600, 600}, {0, 0, 600, 600}},
    {"unscaled, wider than the page: cut at the right", &kGenericPdf, 5000, 300, false, false, {0, 0, 4800, 300},
     {0, 0, 4800, 300}},
    {"unscaled, larger than the page both ways", &kOfficeA4, 2500, 3500, false, false, {0, 0, 2379, 3408},
     {0, 0, 2379, 3408}},
    {"unscaled in landscape, cut at the bottom", &kGenericPdfLandscape, 700, 5000, false, true, {0, 0, 700, 4800},
     {0, 0, 700, 4800}},
    // One inch either way, at the resolution the job is printed at.
    {"unscaled at 300 dpi chosen: 300 x 300 covers one inch", &kGenericPdf300dpi, 300, 300, false, false,
     {0, 0, 300, 300}, {0, 0, 300, 300}, {"Resolution", "300dpi"}},
    {"unscaled at the A4 queue's own 300 dpi", &kOfficeA4, 300, 300, false, false, {0, 0, 300, 300},
     {0, 0, 300, 300}},
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.what;
}

class PlacementTest : public SharedPrintSystemTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, ImageLandsOnItsRectangleWithItsPixelsUnchanged)
{
    const PlacementCase& c = GetParam();
    cups_.SetDefault(c.queue->name);  // its own paper and margins
    CupsPrinter printer(inPlace_);
    printer.PrinterIndex();
    if (!c.dialogOptions.isEmpty())
        SetCupsOptions(CupsPrinterInternals::Device(printer), c.dialogOptions);
    if (c.landscape)
        CupsPrinterInternals::Device(printer).setPageOrientation(QPageLayout::Landscape);
    ASSERT_EQ(printer.PageWidth(), c.queue->pageWidth);
    ASSERT_EQ(printer.PageHeight(), c.queue->pageHeight);

    const TBitmap bitmap = PatternBitmap(c.width, c.height);
    const auto job = PrintOne(printer, [&](PageCanvas& canvas) {
        if (c.fitted) {
            canvas.DrawScaled(c.rect, bitmap);
        } else {
            const Rect whole{0, 0, std::int32_t(c.width), std::int32_t(c.height)};
            canvas.CopyUnscaled(whole, bitmap, whole);
        }
    });

    EXPECT_EQ(job.printer, c.queue->name);
    EXPECT_EQ(job.attributes.at("job-name"), "");
    ExpectOneLosslessImage(job, c.shown.Width(), c.shown.Height());
    ExpectPlacement(job, *c.queue, c.rect, c.shown, !c.fitted);
}

INSTANTIATE_TEST_SUITE_P(Jobs, PlacementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A G4 fax page at 204 x 98 dpi, its pixels about twice as tall as wide: 1728 x 1145
// pixels in cells of 10 x 10, black and white by turns.
constexpr std::uint32_t kFaxWidth = 1728;
constexpr std::uint32_t kFaxHeight = 1145;

std::uint32_t FaxPixel(std::uint32_t x, std::uint32_t y)
{
    return (x / 10 + y / 10) % 2 ? 0x000000u : 0xFFFFFFu;
}

void WriteFax(const std::filesystem::path& path)
{
    TiffImage fax;
    fax.width = kFaxWidth;
    fax.height = kFaxHeight;
    fax.bitsPerSample = 1;
    fax.samplesPerPixel = 1;
    fax.photometric = PHOTOMETRIC_MINISWHITE;
    fax.compression = COMPRESSION_CCITTFAX4;
    fax.xResolution = 204;
    fax.yResolution = 98;
    fax.rowsPerStrip = kFaxHeight;
    fax.samples.reserve(std::size_t(kFaxWidth) * kFaxHeight);
    for (std::uint32_t y = 0; y < kFaxHeight; ++y)
        for (std::uint32_t x = 0; x < kFaxWidth; ++x)
            fax.samples.push_back(FaxPixel(x, y) == 0 ? 1 : 0);  // white is zero
    WriteTiff(path, fax);
}

// Counts the pages that go out as they were drawn ahead.
class CountingPrinter final : public ForwardingPrinter {
public:
    using ForwardingPrinter::ForwardingPrinter;
    int openedAhead = 0;

    bool BeginPrepared(std::unique_ptr<PreparedDocument> prepared) override
    {
        const bool opened = target_.BeginPrepared(std::move(prepared));
        openedAhead += opened ? 1 : 0;
        return opened;
    }
};

struct FaxCase {
    const char* what;
    bool fit, center;
    Rect rect;  // where the page must land on Office-A4's 2379 x 3408 dots
};

// The fax counts as 1728 x round(1145 * 204 / 98) = 1728 x 2383 pixels: fitted,
// 2379/1728 = 1.3767361f is the smaller factor; 1728 * it -> 2379, 2383 * it -> 3280,
// centred at (3408 - 3280) / 2 = 64; unscaled, 1728 dots across and 2383 down.
const FaxCase kFaxCases[] = {
    {"fitted and centred", true, true, {0, 64, 2379, 3344}},
    {"fitted at the top-left", true, false, {0, 0, 2379, 3280}},
    {"unscaled", false, false, {0, 0, 1728, 2383}},
};

void PrintTo(const FaxCase& c, std::ostream* out)
{
    *out << c.what;
}

class FaxPlacementTest : public SharedPrintSystemTest, public ::testing::WithParamInterface<FaxCase> {};

// Printed twice in one run, so the second page is drawn while the first goes out: both
// land on the same rectangle.
TEST_P(FaxPlacementTest, PixelsKeepTheirShapeAtTheirTurnAndDrawnAhead)
{
    const FaxCase& c = GetParam();
    cups_.SetDefault(kOfficeA4.name);  // its own paper and margins
    const auto file = folder_.Path() / "fax.tif";
    WriteFax(file);
    CupsPrinter cups(inPlace_);
    CountingPrinter printer(cups);
    ListWindow window;
    window.SetFiles({file.string(), file.string()});
    window.fit = c.fit;
    window.center = c.center;
    window.printerLine = kOfficeA4.name;
    PrintCheckedFiles(window, printer, window.Runner());

    EXPECT_EQ(printer.openedAhead, 1);
    const auto jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (const auto& job : jobs) {
        EXPECT_EQ(job.printer, kOfficeA4.name);
        ExpectOneLosslessImage(job, kFaxWidth, kFaxHeight, "gray", 1);
        ExpectPlacement(job, kOfficeA4, c.rect, {0, 0, kFaxWidth, kFaxHeight}, false, FaxPixel);
    }
}

INSTANTIATE_TEST_SUITE_P(Fax, FaxPlacementTest, ::testing::ValuesIn(kFaxCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
