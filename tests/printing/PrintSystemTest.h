#pragma once
// A private print system for the printer object's tests: queue "Generic-PDF" (600 dpi,
// Letter, margins 18/36 pt) as the default and "Office-A4" (300 dpi, A4, 12 pt
// margins), with the temp folder pointed at a folder of the test so left-over job files
// show. A test that changes the print system gets one of its own (PrintSystemTest);
// the others share one per test program (SharedPrintSystemTest), as starting a
// scheduler and adding its queues takes longer than most tests.
#include "Bitmap.h"
#include "Exception.h"
#include "FailureOf.h"
#include "InPlaceTestRunner.h"
#include "JobTempFolder.h"
#include "PdfInspection.h"
#include "PrivateCups.h"
#include "Rect.h"
#include "TestFiles.h"
#include "WorkRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PageCanvas;
class CupsPrinter;

// Where a queue's printable area lies on its rendered page, in dots.
struct QueueGeometry {
    std::string name;
    int dpi;
    int marginLeft;  // left edge of the printable area on the page
    int marginTop;
    int pageWidth;   // the printable area
    int pageHeight;
};

inline const QueueGeometry kGenericPdf{"Generic-PDF", 600, 150, 300, 4800, 6000};
// Letter turned: the margins turn with it.
inline const QueueGeometry kGenericPdfLandscape{"Generic-PDF", 600, 300, 150, 6000, 4800};
// Its 300 dpi chosen: 2550 x 3300 dots, margins of 75 and 150 dots.
inline const QueueGeometry kGenericPdf300dpi{"Generic-PDF", 300, 75, 150, 2400, 3000};
// A4 is 595 x 842 pt to Qt: 2479 x 3508 dots at 300 dpi, less 50 dots of margin each side.
inline const QueueGeometry kOfficeA4{"Office-A4", 300, 50, 50, 2379, 3408};

// A test pattern of 10 x 10 cells, no two neighbours alike, never white, with alpha
// bytes 0x00, 0x7F and 0xFE mixed in (they must play no part).
std::uint32_t PatternPixel(std::uint32_t x, std::uint32_t y);
TBitmap PatternBitmap(std::uint32_t width, std::uint32_t height);

// A test of the printer object on a print system of its own (PrintSystem::Own: for a
// test that changes queues, their state, or stops the scheduler) or on the test
// program's shared one (SharedPrintSystemTest). A shared test may choose the default
// queue and nothing else: each finds "Generic-PDF" the default again.
class PrintSystemTest : public ::testing::Test {
protected:
    explicit PrintSystemTest(PrintSystem system = PrintSystem::Own);

    // The jobs the print system received since the test began, in order.
    std::vector<PrivateCups::Job> NewJobs() const;
    // Files left in the temp folder Qt and the printer object use.
    std::vector<std::string> TempFiles() const { return temp_.TempFiles(); }
    bool TempFilesClosedSoon() const { return temp_.FilesClosedSoon(); }
    // Opens a document, lets draw fill the page, sends it; returns the one new job.
    PrivateCups::Job PrintOne(CupsPrinter& printer, const std::function<void(PageCanvas&)>& draw);

    // The rendered page shows the pattern of bitmap part `source` in device rectangle
    // `rect` (+-1 dot at the edges) and nothing else within the printable area. exact:
    // one bitmap pixel per dot, every pixel compared; otherwise the centre of every
    // pattern cell is compared.
    // pixel: the bitmap's pixel at x, y as 0xRRGGBB (PatternPixel when not given).
    void ExpectPlacement(const PrivateCups::Job& job, const QueueGeometry& queue, const Rect& rect,
                         const Rect& source, bool exact,
                         const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& pixel = PatternPixel);
    // The document holds one image, of width x height, stored losslessly (Flate), in
    // colour space color ("rgb", "gray") with bits per component.
    void ExpectOneLosslessImage(const PrivateCups::Job& job, int width, int height, const std::string& color = "rgb",
                                int bits = 8);

    TempFolder folder_;
    std::unique_ptr<PrivateCups> own_;
    PrivateCups& cups_;
    JobTempFolder temp_{folder_.Path()};
    std::size_t jobsBefore_ = 0;
    // The long work of the test's printer objects, in place. What they start alongside
    // (a sent document's file let go on a thread of its own) is joined with the test:
    // no thread of one test is left unjoined into the next, or into a child it forks.
    InPlaceTestRunner inPlace_;
};

class SharedPrintSystemTest : public PrintSystemTest {
protected:
    SharedPrintSystemTest() : PrintSystemTest(PrintSystem::Shared) {}
};
