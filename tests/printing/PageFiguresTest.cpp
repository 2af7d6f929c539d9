// Paper, resolution and printable area per queue: the queue's own defaults and margins,
// at the resolution chosen in the print dialog's options when the queue offers it.
#include "CupsPrinterInternals.h"
#include "JobOptions.h"
#include "PrintSystemTest.h"
#include "PrinterCupsOptions.h"

#include <QPrinter>

namespace {

struct PageCase {
    const char* what;
    const char* defaultQueue;
    int select;  // position chosen after the default; -1: stay on the default
    bool landscape;
    QPageSize::PageSizeId paper;
    int dpi;
    int pageWidth, pageHeight;
    QStringList dialogOptions = {};  // the print dialog's CUPS options, set before the selection
};

// Letter is 612 x 792 pt, A4 595 x 842 pt; a dot is 72/dpi pt.
const PageCase kPageCases[] = {
    // 5100 x 6600 dots less 18 pt (150 dots) left and right, 36 pt (300 dots) top and bottom.
    {"Generic-PDF on its own", "Generic-PDF", -1, false, QPageSize::Letter, 600, 4800, 6000},
    // 2479 x 3508 dots less 12 pt (50 dots) all round.
    {"Office-A4 on its own", "Office-A4", -1, false, QPageSize::A4, 300, 2379, 3408},
    // Letter kept, 2550 x 3300 dots less the A4 queue's 12 pt: its smaller margins apply.
    {"Letter kept on Office-A4", "Generic-PDF", 1, false, QPageSize::Letter, 300, 2450, 3200},
    // A4 kept, 4958 x 7017 dots less the PDF queue's 18/36 pt.
    {"A4 kept on Generic-PDF", "Office-A4", 0, false, QPageSize::A4, 600, 4658, 6417},
    {"Generic-PDF turned to landscape", "Generic-PDF", -1, true, QPageSize::Letter, 600, 6000, 4800},
    // Generic-PDF offers 300, 600 and 1200 dpi: 2550 x 3300 dots less 75 and 150 dots.
    {"300 dpi chosen on Generic-PDF", "Generic-PDF", -1, false, QPageSize::Letter, 300, 2400, 3000,
     {"Resolution", "300dpi"}},
    // 10200 x 13200 dots less 300 and 600 dots.
    {"1200 dpi chosen as printer-resolution", "Generic-PDF", -1, false, QPageSize::Letter, 1200, 9600, 12000,
     {"printer-resolution", "1200dpi"}},
    {"the PPD's choice before printer-resolution", "Generic-PDF", -1, false, QPageSize::Letter, 300, 2400, 3000,
     {"printer-resolution", "1200dpi", "Resolution", "300dpi"}},
    {"300 dpi chosen, turned to landscape", "Generic-PDF", -1, true, QPageSize::Letter, 300, 3000, 2400,
     {"Resolution", "300dpi"}},
    // Office-A4 offers 300 dpi only.
    {"a resolution Office-A4 does not offer", "Office-A4", -1, false, QPageSize::A4, 300, 2379, 3408,
     {"Resolution", "600dpi"}},
    {"1200 dpi chosen, kept on Office-A4", "Generic-PDF", 1, false, QPageSize::Letter, 300, 2450, 3200,
     {"Resolution", "1200dpi"}},
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.what;
}

class PageFiguresTest : public SharedPrintSystemTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageFiguresTest, PrintableAreaInDevicePixels)
{
    const PageCase& c = GetParam();
    cups_.SetDefault(c.defaultQueue);
    CupsPrinter printer(inPlace_);
    printer.PrinterIndex();
    if (!c.dialogOptions.isEmpty())
        SetCupsOptions(CupsPrinterInternals::Device(printer), c.dialogOptions);
    if (c.select >= 0)
        printer.SetPrinterIndex(c.select);
    if (c.landscape)
        CupsPrinterInternals::Device(printer).setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(CupsPrinterInternals::Device(printer).pageLayout().pageSize().id(), c.paper);
    EXPECT_EQ(CupsPrinterInternals::Resolution(printer), c.dpi);
    EXPECT_EQ(printer.PageWidth(), c.pageWidth);
    EXPECT_EQ(printer.PageHeight(), c.pageHeight);
}

INSTANTIATE_TEST_SUITE_P(Queues, PageFiguresTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
