// Opening, sending and dropping documents; what CUPS receives and what it refuses.
#include "CupsPrinterInternals.h"
#include "ForwardingPrinter.h"
#include "InPlaceTestRunner.h"
#include "ListWindow.h"
#include "NoiseBitmap.h"
#include "PrintSystemTest.h"
#include "PrinterCupsOptions.h"
#include "TiffFixtures.h"
#include "WaitingRunner.h"

#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const std::string kPrinting = "Druckvorgang läuft";
const std::string kNotPrinting = "Drucker druckt gerade nicht";

TEST_F(SharedPrintSystemTest, OpenDocumentRefusesPrinterChangesAndASecondDocument)
{
    CupsPrinter printer(inPlace_);
    EXPECT_FALSE(printer.Printing());
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(FailureOf([&] { printer.SetPrinterIndex(1); }), kPrinting);
    EXPECT_EQ(FailureOf([&] { printer.SetPrinterIndex(-1); }), kPrinting);
    EXPECT_EQ(FailureOf([&] { printer.BeginDoc(); }), kPrinting);
    EXPECT_EQ(FailureOf([&] { printer.AdoptDialogChoice(printer.DialogSettings()); }), kPrinting);
    EXPECT_EQ(printer.PrinterIndex(), 0);

    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(NewJobs().empty());
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SharedPrintSystemTest, AbortDropsTheDrawnDocument)
{
    CupsPrinter printer(inPlace_);
    const TBitmap bitmap = PatternBitmap(300, 200);
    printer.BeginDoc();
    printer.Canvas().DrawScaled(Rect{0, 0, 3000, 2000}, bitmap);
    printer.Abort();
    printer.Abort();  // nothing open: nothing happens
    EXPECT_TRUE(NewJobs().empty());
    EXPECT_TRUE(TempFiles().empty());
    // The printer is free again.
    PrintOne(printer, [&](PageCanvas& canvas) { canvas.DrawScaled(Rect{0, 0, 300, 200}, bitmap); });
}

// No print system is asked.
TEST(CupsPrinterWithoutDocument, EndDocAndCanvasNeedAnOpenDocument)
{
    InPlaceTestRunner inPlace;
    CupsPrinter printer(inPlace);
    EXPECT_EQ(FailureOf([&] { printer.EndDoc(); }), kNotPrinting);
    EXPECT_EQ(FailureOf([&] { printer.Canvas(); }), kNotPrinting);
}

TEST_F(SharedPrintSystemTest, EveryDocumentIsOneJobWithAnEmptyNameInOrder)
{
    CupsPrinter printer(inPlace_);
    const TBitmap bitmap = PatternBitmap(60, 40);
    for (int i = 0; i < 3; ++i) {
        printer.SetPrinterIndex(i % 2);
        PrintOne(printer, [&](PageCanvas& canvas) { canvas.DrawScaled(Rect{0, 0, 60 * (i + 1), 40}, bitmap); });
    }
    const auto jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 3u);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i].printer, i % 2 ? "Office-A4" : "Generic-PDF");
        EXPECT_EQ(jobs[i].attributes.at("job-name"), "");
        EXPECT_EQ(jobs[i].attributes.at("media"), "Letter");  // kept from the default printer
        // One copy, portrait: a finished page that skips CUPS' page processing, on a
        // queue that wants a PJL header (Generic-PDF's PPD) too.
        EXPECT_EQ(jobs[i].attributes.at("document-format"), "application/vnd.cups-pdf");
        EXPECT_EQ(ListPdfImages(jobs[i].document).size(), 1u);
    }
    EXPECT_LT(jobs[0].id, jobs[1].id);
    EXPECT_LT(jobs[1].id, jobs[2].id);
}

TEST_F(SharedPrintSystemTest, DeviceSettingsAndDialogOptionsReachTheJob)
{
    cups_.SetDefault("Office-A4");
    CupsPrinter printer(inPlace_);
    printer.PrinterIndex();
    QPrinter& device = CupsPrinterInternals::Device(printer);
    device.setCopyCount(2);
    device.setCollateCopies(true);
    device.setDuplex(QPrinter::DuplexNone);
    // The print dialog keeps the CUPS options it collected as name/value pairs here.
    SetCupsOptions(device, {"job-priority", "80"});

    const auto job = PrintOne(printer, [](PageCanvas&) {});
    EXPECT_EQ(job.attributes.at("media"), "A4");
    EXPECT_EQ(job.attributes.at("copies"), "2");
    EXPECT_EQ(job.attributes.at("Collate"), "true");
    EXPECT_EQ(job.attributes.at("sides"), "one-sided");
    EXPECT_EQ(job.attributes.at("job-priority"), "80");
    EXPECT_EQ(job.attributes.at("document-format"), "application/pdf");  // CUPS makes the copies
}

TEST_F(PrintSystemTest, RejectingQueueFailsWithCupsMessageAndKeepsNothing)
{
    CupsPrinter printer(inPlace_);
    const TBitmap bitmap = PatternBitmap(60, 40);
    cups_.Reject("Generic-PDF");
    printer.BeginDoc();
    printer.Canvas().DrawScaled(Rect{0, 0, 60, 40}, bitmap);
    EXPECT_EQ(FailureOf([&] { printer.EndDoc(); }), "Destination \"Generic-PDF\" is not accepting jobs.");
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(NewJobs().empty());
    EXPECT_TRUE(TempFiles().empty());
    // The printer object is free for the next document once the queue takes jobs again.
    cups_.Accept("Generic-PDF");
    PrintOne(printer, [&](PageCanvas& canvas) { canvas.DrawScaled(Rect{0, 0, 60, 40}, bitmap); });
}

// A remote or busy scheduler may be slow to answer: the printer's resolution is asked
// for with the window waiting, its user's input held, once per printer.
TEST_F(SharedPrintSystemTest, PageFiguresAreAskedOfThePrintSystemWhileTheWindowWaits)
{
    WaitingRunner window;
    CupsPrinter printer(window);
    std::vector<WhileWorking> waits;
    window.whileWaiting = [&](WhileWorking events) { waits.push_back(events); };
    const auto waitsFor = [&](const std::function<int()>& ask, int expected) {
        waits.clear();
        EXPECT_EQ(ask(), expected);
        const bool held = !waits.empty() &&
                          std::all_of(waits.begin(), waits.end(), [](WhileWorking w) { return w == WhileWorking::HoldUserInput; });
        EXPECT_TRUE(waits.empty() || held);
        return held;
    };
    EXPECT_TRUE(waitsFor([&] { return printer.PageWidth(); }, kGenericPdf.pageWidth));
    EXPECT_FALSE(waitsFor([&] { return printer.PageHeight(); }, kGenericPdf.pageHeight));
    EXPECT_FALSE(waitsFor([&] { return CupsPrinterInternals::Resolution(printer); }, kGenericPdf.dpi));
    printer.SetPrinterIndex(1);
    EXPECT_TRUE(waitsFor([&] { return CupsPrinterInternals::Resolution(printer); }, kOfficeA4.dpi));
}

TEST_F(SharedPrintSystemTest, LongWorkRunsThroughTheRunnerWhileTheWindowWaits)
{
    WaitingRunner window;
    CupsPrinter printer(window);
    const TBitmap bitmap = NoiseBitmap(1024, 1024);  // about 3 MB of PDF
    printer.PageWidth();  // the printer's figures asked before: that wait is another test's
    std::vector<WhileWorking> waits;
    std::optional<std::string> secondDocument;
    window.whileWaiting = [&](WhileWorking events) {
        if (waits.empty() || waits.back() != events)
            waits.push_back(events);
        EXPECT_TRUE(printer.Printing());
        if (events == WhileWorking::HandleAllEvents)
            secondDocument = FailureOf([&] { printer.BeginDoc(); });
    };
    int pieces = 0;
    CupsPrinterInternals::SetUploadWatcher(printer, [&] { ++pieces; });
    // The document's file, many megabytes, is removed by the hand-over's work, not by
    // the window's thread after it; its blocks are freed on a thread of their own,
    // while the printer object still holds the document.
    std::size_t filesAfterLastWork = 0;
    bool closedBeforeRelease = false;
    window.afterRun = [&] {
        filesAfterLastWork = TempFiles().size();
        if (!waits.empty() && waits.back() == WhileWorking::HandleAllEvents)
            closedBeforeRelease = printer.Printing() && TempFilesClosedSoon();
    };
    const auto job = PrintOne(printer, [&](PageCanvas& canvas) { canvas.DrawScaled(Rect{0, 0, 1024, 1024}, bitmap); });
    EXPECT_EQ(filesAfterLastWork, 0u);
    EXPECT_TRUE(closedBeforeRelease);
    // The page is drawn with the user's input held back, the job handed over with
    // every event handled, where a second document is refused.
    EXPECT_EQ(waits, (std::vector<WhileWorking>{WhileWorking::HoldUserInput, WhileWorking::HandleAllEvents}));
    EXPECT_GE(pieces, 2);
    EXPECT_EQ(secondDocument, kPrinting);
    EXPECT_FALSE(printer.Printing());
    ExpectOneLosslessImage(job, 1024, 1024);
}

// A document never finished is as good as a failed one: when the program ends with
// it still open, nothing of it reaches the printer.
TEST_F(SharedPrintSystemTest, DocumentStillOpenIsDroppedWhenThePrinterObjectEnds)
{
    const TBitmap bitmap = PatternBitmap(600, 600);
    {
        WaitingRunner window;
        CupsPrinter printer(window);
        printer.PageWidth();  // asked of the print system with the window there
        window.whileWaiting = [](WhileWorking) { FAIL() << "no window is left to call"; };
        printer.BeginDoc();
        printer.Canvas().CopyUnscaled(Rect{0, 0, 600, 600}, bitmap, Rect{0, 0, 600, 600});
        ASSERT_EQ(TempFiles().size(), 1u);
    }
    EXPECT_TRUE(NewJobs().empty());
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PrintSystemTest, PrinterRemovedFromTheSystemFails)
{
    CupsPrinter printer(inPlace_);
    printer.SetPrinterIndex(1);
    cups_.DeleteQueue("Office-A4");
    EXPECT_EQ(FailureOf([&] { printer.PageWidth(); }), "Ausgewählter Drucker ist ungültig");
    EXPECT_EQ(FailureOf([&] { printer.BeginDoc(); }), "Ausgewählter Drucker ist ungültig");
    EXPECT_FALSE(printer.Printing());
}

TEST_F(PrintSystemTest, PrinterRemovedWhileADocumentIsOpenFailsAtEndDoc)
{
    CupsPrinter printer(inPlace_);
    printer.SetPrinterIndex(1);
    printer.BeginDoc();
    cups_.DeleteQueue("Office-A4");
    EXPECT_EQ(FailureOf([&] { printer.EndDoc(); }), "The printer or class does not exist.");
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(NewJobs().empty());
    EXPECT_TRUE(TempFiles().empty());
}

// In a child process: leaves it 16 MB of address space, draws, and exits 0 when the
// drawing failed with the out-of-memory message.
[[noreturn]] void DrawWithLittleMemory(CupsPrinter& printer, const TBitmap& bitmap)
{
    unsigned long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm || fscanf(statm, "%lu", &pages) != 1)
        _exit(3);
    const rlim_t used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    const rlimit limit{used + (rlim_t(16) << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    const Rect rect{0, 0, std::int32_t(bitmap.Width()), std::int32_t(bitmap.Height())};
    const auto failure = FailureOf([&] { printer.Canvas().DrawScaled(rect, bitmap); });
    _exit(failure == "Zu wenig Arbeitsspeicher" ? 0 : 1);
}

// A print run that ends while its next page is still being drawn ahead gives that page
// up: its file goes at once, while the drawing goes on into it, and nothing is sent.
TEST_F(SharedPrintSystemTest, APreparedDocumentGivenUpWhileDrawnLeavesNoFileBehind)
{
    CupsPrinter printer(inPlace_);
    auto prepared = printer.PrepareDocument();
    ASSERT_TRUE(prepared);
    ASSERT_EQ(TempFiles().size(), 1u);
    const auto discard = prepared->Discarder();
    ASSERT_TRUE(discard);
    discard();
    EXPECT_TRUE(TempFiles().empty());
    prepared->Canvas().DrawScaled(Rect{0, 0, 600, 600}, PatternBitmap(600, 600));
    EXPECT_TRUE(TempFiles().empty());
    prepared.reset();
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(NewJobs().empty());
}

TEST_F(SharedPrintSystemTest, ImageTooLargeForTheMemoryLeftFailsBeforeDrawing)
{
    CupsPrinter printer(inPlace_);
    const TBitmap bitmap = PatternBitmap(4000, 2500);  // 40 MB; packing it needs 64 MB more
    printer.BeginDoc();
    EXPECT_EXIT(DrawWithLittleMemory(printer, bitmap), ::testing::ExitedWithCode(0), "");
    printer.Abort();
}

}  // namespace

namespace {

// The printer object as a print run sees it, counting the documents it opened as drawn
// ahead; with prepares false, it cannot prepare any, and every page is drawn at its turn.
class RunPrinter final : public ForwardingPrinter {
public:
    RunPrinter(CupsPrinter& printer, bool prepares) : ForwardingPrinter(printer), prepares_(prepares) {}
    int openedAhead = 0;

    std::unique_ptr<PreparedDocument> PrepareDocument() override
    {
        return prepares_ ? target_.PrepareDocument() : nullptr;
    }
    bool BeginPrepared(std::unique_ptr<PreparedDocument> prepared) override
    {
        const bool opened = target_.BeginPrepared(std::move(prepared));
        openedAhead += opened ? 1 : 0;
        return opened;
    }

private:
    bool prepares_;
};

// The PDF a job's document holds, without the PJL header some queues wrap it in (it
// names the job).
std::string PdfOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto begin = all.find("%PDF");
    const auto end = all.rfind("%%EOF");
    return begin == std::string::npos || end == std::string::npos ? "" : all.substr(begin, end - begin);
}

// Nothing when a and b are equal; otherwise their sizes and the first byte where they
// part, with what follows there in each.
std::string WhereTheyDiffer(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    const auto at = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    auto excerpt = [at](const std::string& text) {
        std::string shown;
        for (const char c : text.substr(std::min(at, text.size()), 24)) {
            char byte[8];
            std::snprintf(byte, sizeof byte, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02x", std::uint8_t(c));
            shown += byte;
        }
        return shown;
    };
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first differing at byte " +
           std::to_string(at) + ": \"" + excerpt(a) + "\" against \"" + excerpt(b) + "\"";
}

std::vector<std::uint32_t> PatternPixels(std::uint32_t width, std::uint32_t height, std::uint32_t salt)
{
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            pixels.push_back((PatternPixel(x, y) ^ salt) & 0xFFFFFFu);
    return pixels;
}

}  // namespace

// Pages drawn while the one before goes out reach CUPS as the same jobs, in the same
// order and byte for byte, as pages drawn each at its turn; on both queues, fitted
// and unscaled.
TEST_F(SharedPrintSystemTest, PagesDrawnAheadGoOutAsIfDrawnAtTheirTurn)
{
    const std::vector<std::string> files{(folder_.Path() / "a.tif").string(), (folder_.Path() / "b.tif").string(),
                                         (folder_.Path() / "c.tif").string(), (folder_.Path() / "d.tif").string()};
    WriteRgbTiff(files[0], 300, 200, PatternPixels(300, 200, 0));
    WriteRgbTiff(files[1], 120, 400, PatternPixels(120, 400, 0x00FF00u));
    WriteRgbTiff(files[2], 64, 64, std::vector<std::uint32_t>(64 * 64, 0x808080u));  // grey: packed leaner
    WriteRgbTiff(files[3], 500, 300, PatternPixels(500, 300, 0x0000FFu), 5);
    for (const bool fit : {true, false}) {
        for (const char* queue : {"Generic-PDF", "Office-A4"}) {
            SCOPED_TRACE(std::string(queue) + (fit ? ", fitted" : ", unscaled"));
            std::vector<std::vector<PrivateCups::Job>> runs;
            std::vector<int> openedAhead;
            for (const bool prepares : {false, true}) {
                CupsPrinter cups(inPlace_);
                RunPrinter printer(cups, prepares);
                ListWindow window;
                window.SetFiles(files);
                window.fit = fit;
                window.printerLine = queue;
                const std::size_t before = NewJobs().size();
                PrintCheckedFiles(window, printer, window.Runner());
                const auto jobs = NewJobs();
                runs.emplace_back(jobs.begin() + static_cast<std::ptrdiff_t>(before), jobs.end());
                openedAhead.push_back(printer.openedAhead);
                EXPECT_FALSE(cups.Printing());
                EXPECT_TRUE(TempFiles().empty());
            }
            EXPECT_EQ(openedAhead, (std::vector<int>{0, 3}));
            ASSERT_EQ(runs[0].size(), files.size());
            ASSERT_EQ(runs[1].size(), files.size());
            for (std::size_t i = 0; i < files.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(runs[1][i].printer, queue);
                EXPECT_EQ(runs[1][i].printer, runs[0][i].printer);
                for (const char* name : {"job-name", "media", "copies", "sides", "orientation-requested",
                                         "print-color-mode", "document-format"}) {
                    const auto was = runs[0][i].attributes.find(name);
                    const auto is = runs[1][i].attributes.find(name);
                    EXPECT_EQ(is == runs[1][i].attributes.end() ? "-" : is->second,
                              was == runs[0][i].attributes.end() ? "-" : was->second)
                        << name;
                }
                const std::string drawnAhead = PdfOf(runs[1][i].document);
                const std::string drawnAtTurn = PdfOf(runs[0][i].document);
                EXPECT_FALSE(drawnAhead.empty()) << runs[1][i].document;
                EXPECT_FALSE(drawnAtTurn.empty()) << runs[0][i].document;
                EXPECT_EQ(WhereTheyDiffer(drawnAhead, drawnAtTurn), "");
            }
        }
    }
}

// A prepared document opens only with the settings it was laid out with; one dropped,
// whether declined, never opened or outliving the printer object, leaves no temp file
// and no job.
TEST_F(SharedPrintSystemTest, PreparedDocumentOpensOnlyForItsSettingsAndLeavesNothingWhenDropped)
{
    const TBitmap bitmap = PatternBitmap(300, 200);
    auto drawn = [&](CupsPrinter& printer) {
        const std::size_t files = TempFiles().size();
        auto prepared = printer.PrepareDocument();
        EXPECT_NE(prepared, nullptr);
        if (prepared)
            prepared->Canvas().DrawScaled(Rect{0, 0, prepared->PageWidth(), prepared->PageHeight()}, bitmap);
        EXPECT_EQ(TempFiles().size(), files + 1);
        return prepared;
    };
    struct Case {
        const char* name;
        std::function<void(CupsPrinter&)> change;
    };
    const Case declined[] = {
        {"another printer", [](CupsPrinter& p) { p.SetPrinterIndex(1); }},
        {"paper turned", [](CupsPrinter& p) { CupsPrinterInternals::Device(p).setPageOrientation(QPageLayout::Landscape); }},
        {"other paper", [](CupsPrinter& p) { CupsPrinterInternals::Device(p).setPageSize(QPageSize(QPageSize::A5)); }},
        {"two copies", [](CupsPrinter& p) { CupsPrinterInternals::Device(p).setCopyCount(2); }},
        {"grey", [](CupsPrinter& p) { CupsPrinterInternals::Device(p).setColorMode(QPrinter::GrayScale); }},
    };
    for (const Case& c : declined) {
        SCOPED_TRACE(c.name);
        CupsPrinter printer(inPlace_);
        printer.SetPrinterIndex(-1);
        auto prepared = drawn(printer);
        c.change(printer);
        EXPECT_FALSE(printer.BeginPrepared(std::move(prepared)));
        EXPECT_FALSE(printer.Printing());
        EXPECT_TRUE(TempFiles().empty());
    }
    {
        SCOPED_TRACE("from another printer object");
        CupsPrinter printer(inPlace_), other(inPlace_);
        EXPECT_FALSE(printer.BeginPrepared(drawn(other)));
        EXPECT_TRUE(TempFiles().empty());
    }
    {
        SCOPED_TRACE("never opened, outliving its printer object");
        std::unique_ptr<PreparedDocument> prepared;
        {
            CupsPrinter printer(inPlace_);
            prepared = drawn(printer);
        }
        prepared.reset();
        EXPECT_TRUE(TempFiles().empty());
    }
    EXPECT_TRUE(NewJobs().empty());

    SCOPED_TRACE("unchanged, prepared while a document is open");
    CupsPrinter printer(inPlace_);
    printer.BeginDoc();
    auto prepared = drawn(printer);
    EXPECT_EQ(FailureOf([&] { printer.BeginPrepared(std::move(prepared)); }), kPrinting);
    printer.Abort();
    prepared = drawn(printer);
    ASSERT_TRUE(printer.BeginPrepared(std::move(prepared)));
    EXPECT_TRUE(printer.Printing());
    printer.EndDoc();
    const auto jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Generic-PDF");
    ExpectOneLosslessImage(jobs[0], 300, 200);
    EXPECT_TRUE(TempFiles().empty());
}
