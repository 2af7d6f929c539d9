#include "Exception.h"
#include "FailureOf.h"
#include "FakePrinter.h"
#include "GiveUp.h"
#include "ListWindow.h"
#include "PrintRun.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "TiffLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

class PrintRun : public testing::Test {
protected:
    TempFolder dir;
    FakePrinter printer;
    ListWindow window;

    // A file whose first pixel tells it apart from the others.
    std::string Tiff(const std::string& name, std::uint32_t w, std::uint32_t h, std::uint32_t colour)
    {
        const auto path = dir / name;
        WriteRgbTiff(path, w, h, std::vector<std::uint32_t>(std::size_t(w) * h, colour));
        return path.string();
    }
    // The run's message (ListWindow.h's RunError), empty when it ends without one.
    std::string RunError() { return ::RunError(window, printer).value_or(""); }
};

}  // namespace

// Integer division drops the remainder: 100 / 7 gives 14, and 150 files give steps of 0. A count
// of zero also has to give 0 instead of dividing by it.
TEST(ProgressStep, TruncatesTheShare)
{
    EXPECT_EQ(ProgressStep(100, 1), 100);
    EXPECT_EQ(ProgressStep(100, 3), 33);
    EXPECT_EQ(ProgressStep(100, 7), 14);
    EXPECT_EQ(ProgressStep(100, 150), 0);
    EXPECT_EQ(ProgressStep(100, 0), 0);
}

TEST_F(PrintRun, PrintsCheckedFilesInListOrderOneDocumentEach)
{
    window.entries = {{Tiff("a.tif", 10, 20, 0xFF0000u), true},
                      {Tiff("b.tif", 5, 5, 0x00FF00u), false},
                      {Tiff("c.tif", 20, 10, 0x0000FFu), true},
                      {Tiff("d.tif", 1, 1, 0x123456u), true}};
    window.printerLine = "gamma";  // names match ignoring case
    EXPECT_EQ(RunError(), "");

    ASSERT_EQ(printer.sent.size(), 3u);
    const std::uint32_t firsts[] = {0xFFFF0000u, 0xFF0000FFu, 0xFF123456u};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(printer.sent[i].printer, "Gamma");
        ASSERT_EQ(printer.sent[i].drawings.size(), 1u);
        EXPECT_EQ(printer.sent[i].drawings[0].kind, FakeDrawing::Stretched);
        EXPECT_EQ(printer.sent[i].drawings[0].firstPixel, firsts[i]);
    }
    // 10 by 20 has the shape of 1 by 2: the height limits the factor to 340.7, the width becomes
    // 3407, and centring leaves 676 on the left.
    EXPECT_EQ(printer.sent[0].drawings[0].dest, (Rect{676, 0, 4083, 6814}));
    // The share is taken from the three checked files, not the four listed: 100 / 3 = 33, so the
    // steps reach 99 and the end of the run sets the full 100.
    EXPECT_EQ(window.shown, (std::vector<int>{0, 33, 66, 99, 100}));
    EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(window.entries[0].checked && !window.entries[1].checked);
}

TEST_F(PrintRun, SwitchesAreReadForEveryFile)
{
    window.entries = {{Tiff("a.tif", 10, 20, 0), true}, {Tiff("b.tif", 10, 20, 0), true},
                      {Tiff("c.tif", 10, 20, 0), true}};
    window.center = false;
    int files = 0;
    // The hook first runs after the first page, so that page still sees fit on and center off:
    // scaled to 3407 by 6814 and put in the corner. The second and third pages see fit off and
    // keep their own 10 by 20 pixels, and centring, switched on before the third, must not move
    // it.
    window.onEvents = [&](int) {
        if (++files == 1)
            window.fit = false;
        else
            window.center = true;  // plays no part for unscaled copies
    };
    EXPECT_EQ(RunError(), "");
    ASSERT_EQ(printer.sent.size(), 3u);
    EXPECT_EQ(printer.sent[0].drawings[0].dest, (Rect{0, 0, 3407, 6814}));
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(printer.sent[i].drawings[0].kind, FakeDrawing::Unscaled);
        EXPECT_EQ(printer.sent[i].drawings[0].dest, (Rect{0, 0, 10, 20}));
    }
}

TEST_F(PrintRun, NothingCheckedPrintsNothingAndFillsTheBar)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0), false}};
    EXPECT_EQ(RunError(), "");
    EXPECT_TRUE(printer.sent.empty());
    // With no file checked there is no step between the reset to 0 and the closing 100.
    EXPECT_EQ(window.shown, (std::vector<int>{0, 100}));
}

TEST_F(PrintRun, NoPrinterFailsBeforeAnythingElse)
{
    printer.names.clear();
    printer.defaultIndex = -1;
    window.entries = {{Tiff("a.tif", 2, 2, 0), true}};
    EXPECT_EQ(RunError(), "Zur Zeit ist kein Standard-Drucker gewählt");
    EXPECT_EQ(window.shown, std::vector<int>{0});
    EXPECT_TRUE(window.busy.empty());
}

TEST_F(PrintRun, FirstFailureEndsTheRunAfterItsStep)
{
    const std::string missing = (dir / "missing.tif").string();
    window.entries = {{Tiff("a.tif", 2, 2, 0), true}, {missing, true}, {Tiff("c.tif", 2, 2, 0), true}};
    EXPECT_EQ(RunError(), "Unable to open file '" + missing + "'");
    EXPECT_EQ(printer.sent.size(), 1u);
    // The file that fails still takes its step: 33 for a.tif, 66 for the one that cannot be
    // opened, then the closing 100. c.tif is not tried, so there is no 99.
    EXPECT_EQ(window.shown, (std::vector<int>{0, 33, 66, 100}));
    EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
}

TEST_F(PrintRun, WindowFailingToEndTheRunLeavesTheRunItsOwnError)
{
    const std::string missing = (dir / "missing.tif").string();
    window.entries = {{missing, true}};
    // Now the window fails as well. The caller must still get the message about the file, since an
    // error raised while cleaning up would hide the reason the run ended, and the bar must still
    // reach 100.
    window.cursorFails = true;
    EXPECT_EQ(RunError(), "Unable to open file '" + missing + "'");
    EXPECT_EQ(window.progress, 100);
}

TEST_F(PrintRun, AFailedDocumentIsDroppedAndThePrinterStaysUsable)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0), true}};
    printer.onDraw = [] { throw Exception("Zu wenig Arbeitsspeicher"); };
    EXPECT_EQ(RunError(), "Zu wenig Arbeitsspeicher");
    EXPECT_EQ(printer.aborted, 1);
    EXPECT_FALSE(printer.Printing());

    printer.onDraw = nullptr;
    // This time drawing succeeds and the hand-over itself fails. The two failures differ in their
    // cleanup: a failed drawing leaves an open document that has to be aborted, whereas here the
    // count of aborts stays at 1.
    printer.onEndDoc = [] { throw Exception("client-error-not-possible"); };
    EXPECT_EQ(RunError(), "client-error-not-possible");
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.aborted, 1);  // a failed hand-over leaves nothing to drop

    printer.onEndDoc = nullptr;
    EXPECT_EQ(RunError(), "");
    // One document after three runs: neither failed run left anything among the sent ones, and the
    // same printer object took the third run normally.
    EXPECT_EQ(printer.sent.size(), 1u);
}

TEST_F(PrintRun, SecondRunWhileADocumentIsOpenFailsAtItsFirstFile)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0), true}};
    std::string inner;
    printer.onDraw = [&] {
        printer.onDraw = nullptr;
        inner = RunError();
    };
    // The inner run starts from within the drawing of the outer one, while its document is open.
    // Its error ends up in `inner` alone; the outer run finishes its page and reports nothing.
    EXPECT_EQ(RunError(), "");
    EXPECT_EQ(inner, "Druckvorgang läuft");
    EXPECT_EQ(printer.sent.size(), 1u);
}

TEST_F(PrintRun, ListRefilledWithFewerEntriesEndsWithTheListError)
{
    const auto a = Tiff("a.tif", 2, 2, 0);
    window.entries = {{a, true}, {a, true}, {a, true}};
    // The run goes on to its second file by index, but the list now ends after index 0. It has to
    // fail with the list's own error rather than read past the end, and the first page stays sent.
    window.onEvents = [&](int) { window.entries = {{a, true}}; };
    EXPECT_EQ(RunError(), "Listenindex überschreitet das Maximum (1)");
    EXPECT_EQ(printer.sent.size(), 1u);
    EXPECT_EQ(window.progress, 100);
}

TEST_F(PrintRun, EmptyOrUnknownPrinterLinePrintsToTheDefaultAskedOncePerRun)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0), true}, {Tiff("b.tif", 2, 2, 0), true}, {Tiff("c.tif", 2, 2, 0), true}};
    for (const char* line : {"", "Removed"}) {
        SCOPED_TRACE(line);
        // Puts the selection back before each run. Otherwise the second line could pass merely
        // because the first run left its printer selected.
        printer.SetPrinterIndex(0);
        printer.defaultSelections = 0;
        window.printerLine = line;
        EXPECT_EQ(RunError(), "");
        // The list of sent documents grows over all runs of this test, so the last three belong to
        // the run just made.
        for (std::size_t i = printer.sent.size() - 3; i < printer.sent.size(); ++i)
            EXPECT_EQ(printer.sent[i].printer, "Beta");
        EXPECT_EQ(printer.defaultSelections, 1);
    }
    // A line changed during the run to a listed printer and back: that printer, then
    // the default found before.
    printer.defaultSelections = 0;
    window.printerLine = "";
    // The line reads empty for the first file, \"Gamma\" for the second and empty again for the
    // third. The third must return to the default without asking for it again, so the count stays
    // at 1. The counter lives inside the lambda, which therefore has to be mutable.
    window.onEvents = [&, files = 0](int) mutable { window.printerLine = ++files == 1 ? "Gamma" : ""; };
    EXPECT_EQ(RunError(), "");
    EXPECT_EQ(printer.sent[printer.sent.size() - 3].printer, "Beta");
    EXPECT_EQ(printer.sent[printer.sent.size() - 2].printer, "Gamma");
    EXPECT_EQ(printer.sent.back().printer, "Beta");
    EXPECT_EQ(printer.defaultSelections, 1);
}

namespace {

// LoadTiffBitmap with a log: which file was decoded, and whether ahead, on a thread
// other than the run's (the fake window runs the run's own decodes in place).
class LoggedDecode {
public:
    void operator()(const std::string& fileName, TBitmap& bitmap)
    {
        {
            // The entry is written before decoding starts, so the log shows the order of starts
            // and includes decodes that fail. The lock ends with this block: held during the
            // decode, it would keep the run's thread and the one working ahead from decoding at
            // the same time.
            const std::lock_guard lock(mutex_);
            log_.push_back((std::this_thread::get_id() != run_ ? "ahead " : "") +
                           std::filesystem::path(fileName).filename().string());
        }
        try {
            LoadTiffBitmap(fileName, bitmap);
        } catch (...) {
            // A failed decode counts as ended too, or a test waiting for it would sit out the
            // whole time limit. The exception goes on to the caller unchanged.
            ++finished_;
            throw;
        }
        ++finished_;
    }
    // Waits (within a bound) until `count` decodes have ended.
    void WaitForDecodes(int count) const
    {
        // The limit turns a decode that never comes into a failed expectation later in the test
        // instead of a test that hangs.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (finished_ < count && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<std::string> Log() const
    {
        const std::lock_guard lock(mutex_);
        return log_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
    std::atomic<int> finished_{0};
    // Taken when the object is built, so it has to be built on the thread that calls
    // PrintCheckedFiles; on any other, the run's own decodes would be logged as \"ahead\".
    const std::thread::id run_ = std::this_thread::get_id();
};

// The run over window on printer, every file decoded through decode; a run that fails
// fails the test.
PrintRunOutcome RunDecodingWith(ListWindow& window, FakePrinter& printer, LoggedDecode& decode)
{
    PrintRunOutcome outcome;
    EXPECT_EQ(FailureOf([&] {
                  outcome = PrintCheckedFiles(window, printer, window.Runner(),
                                              [&](const std::string& f, TBitmap& b) { decode(f, b); });
              }).value_or(""),
              "");
    return outcome;
}

}  // namespace

TEST_F(PrintRun, NextCheckedFileIsDecodedWhileThePageGoesOutAndPrintedFromThat)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true},
                      {Tiff("b.tif", 2, 2, 0x00FF00u), false},
                      {Tiff("c.tif", 2, 2, 0x0000FFu), true}};
    LoggedDecode decode;
    int documents = 0;
    // Holding the first hand-over until two decodes have ended shows that the second one does not
    // wait for the page to be out. If it did, the wait would run into its limit and the decode
    // would come too late.
    printer.onEndDoc = [&] {
        if (++documents == 1)
            decode.WaitForDecodes(2);  // the decode ahead of c.tif has ended
    };
    // The lambda refers to the one object whose log is read below. LoggedDecode holds a mutex and
    // so cannot be copied, which a std::function would require.
    PrintCheckedFiles(window, printer, window.Runner(), [&](const std::string& f, TBitmap& b) { decode(f, b); });

    // b.tif is unchecked and is skipped by the decode ahead as well. c.tif appears once, so its
    // page was made from the bitmap decoded ahead and not from a second read.
    EXPECT_EQ(decode.Log(), (std::vector<std::string>{"a.tif", "ahead c.tif"}));
    ASSERT_EQ(printer.sent.size(), 2u);
    EXPECT_EQ(printer.sent[1].drawings[0].firstPixel, 0xFF0000FFu);
}

TEST_F(PrintRun, DecodeAheadIsDroppedWhenItsEntryChanged)
{
    // `change` is applied once, after the first page. `decoded` is the whole log: a name that
    // comes back without \"ahead\" means the early result was dropped and the file read again at
    // its turn.
    struct Case {
        const char* name;
        std::function<void(ListWindow&, const std::string& other)> change;
        std::vector<std::string> decoded;
        std::vector<std::uint32_t> printed;  // first pixels
    };
    const std::string other = Tiff("other.tif", 2, 2, 0x00FF00u);
    const Case cases[] = {
        {"list refilled", [](ListWindow& w, const std::string& o) { w.entries[1] = {o, true}; },
         {"a.tif", "ahead b.tif", "other.tif"}, {0xFFFF0000u, 0xFF00FF00u}},
        {"entry unchecked", [](ListWindow& w, const std::string&) { w.entries[1].checked = false; },
         {"a.tif", "ahead b.tif"}, {0xFFFF0000u}},
        {"entry unchecked, a later one checked", [](ListWindow& w, const std::string&) {
             // The marks are looked at when the run gets there, not fixed at its start: it passes
             // over the second entry and prints the third, which was unchecked when the decode
             // ahead was chosen.
             w.entries[1].checked = false;
             w.entries[2].checked = true;
         },
         {"a.tif", "ahead b.tif", "other.tif"}, {0xFFFF0000u, 0xFF00FF00u}},
        // The same entry, but no longer the file that was read.
        {"file rewritten", [&](ListWindow&, const std::string&) { Tiff("b.tif", 3, 2, 0x00FF00u); },
         {"a.tif", "ahead b.tif", "b.tif"}, {0xFFFF0000u, 0xFF00FF00u}},
        // Rewritten in place to the same size, its modification time put back as
        // cp -p or touch -r do: only the change time tells.
        {"file rewritten, time put back", [&](ListWindow&, const std::string&) {
             const auto b = dir / "b.tif";
             struct stat before {};
             ASSERT_EQ(::stat(b.c_str(), &before), 0);
             std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a later tick of the clock
             const auto green = ReadFileBytes(Tiff("green.tif", 2, 2, 0x00FF00u));
             // With a different length the size alone would give the change away, and the case
             // would no longer test the change time. A failed ASSERT leaves just this lambda, not
             // the whole test.
             ASSERT_EQ(green.size(), std::uintmax_t(before.st_size));
             // Opening for reading and writing overwrites the bytes without emptying the file
             // first. The temporary stream is closed at the end of this statement, so the data is
             // written before the times are put back; a later write would set a new modification
             // time again.
             std::ofstream(b, std::ios::binary | std::ios::in | std::ios::out)
                 .write(reinterpret_cast<const char*>(green.data()), std::streamsize(green.size()));
             const timespec times[2] = {before.st_atim, before.st_mtim};
             // utimensat sets access and modification time, but the system stamps the change time
             // with the present moment, so that one cannot be put back this way.
             ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), times, 0), 0);
         },
         {"a.tif", "ahead b.tif", "b.tif"}, {0xFFFF0000u, 0xFF00FF00u}},
        {"file replaced", [&](ListWindow&, const std::string& o) {
             // b.tif itself is not written to here: the rename puts another file of the same 2 by
             // 2 pixels under its name.
             std::filesystem::copy_file(o, dir / "new.tif", std::filesystem::copy_options::overwrite_existing);
             std::filesystem::rename(dir / "new.tif", dir / "b.tif");
         },
         {"a.tif", "ahead b.tif", "b.tif"}, {0xFFFF0000u, 0xFF00FF00u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter fresh;
        ListWindow view;
        // Both files are written anew for every case, because earlier cases have overwritten or
        // replaced b.tif.
        view.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {Tiff("b.tif", 2, 2, 0x0000FFu), true},
                        {other, false}};
        LoggedDecode decode;
        // This wait puts the change made in onEvents after the end of the decode ahead, so each
        // case meets a finished result. At the second page two decodes have already ended and it
        // returns at once.
        fresh.onEndDoc = [&] { decode.WaitForDecodes(2); };
        view.onEvents = [&, done = false](int) mutable {
            if (!std::exchange(done, true))
                c.change(view, other);
        };
        PrintCheckedFiles(view, fresh, view.Runner(), [&](const std::string& f, TBitmap& b) { decode(f, b); });
        EXPECT_EQ(decode.Log(), c.decoded);
        std::vector<std::uint32_t> printed;
        for (const FakeDocument& document : fresh.sent)
            printed.push_back(document.drawings.at(0).firstPixel);
        EXPECT_EQ(printed, c.printed);
    }
}

// A file deleted after it was decoded ahead is missing at its turn, as it would be
// without the decode ahead.
TEST_F(PrintRun, FileDeletedAfterItsDecodeAheadIsReportedMissing)
{
    const std::string b = Tiff("b.tif", 2, 2, 0x0000FFu);
    window.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {b, true}};
    LoggedDecode decode;
    printer.onEndDoc = [&] { decode.WaitForDecodes(2); };
    window.onEvents = [&](int) { std::filesystem::remove(b); };
    EXPECT_EQ(::RunError(window, printer, decode), "Unable to open file '" + b + "'");
    EXPECT_EQ(decode.Log(), (std::vector<std::string>{"a.tif", "ahead b.tif", "b.tif"}));
    EXPECT_EQ(printer.sent.size(), 1u);
}

TEST_F(PrintRun, FailedDecodeAheadCountsOnlyAtItsTurnAndAsThenDecoded)
{
    const std::string late = (dir / "late.tif").string();
    window.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {late, true}, {Tiff("c.tif", 2, 2, 0), true}};
    LoggedDecode decode;
    printer.onEndDoc = [&] { decode.WaitForDecodes(2); };  // late.tif failed ahead
    const auto run = [&] {
        return ::RunError(window, printer, decode).value_or("");
    };

    // Still missing at its turn: the error comes after the first file's step.
    EXPECT_EQ(run(), "Unable to open file '" + late + "'");
    EXPECT_EQ(printer.sent.size(), 1u);
    EXPECT_EQ(window.shown, (std::vector<int>{0, 33, 66, 100}));

    // There by its turn: printed, and no error at all.
    printer.sent.clear();
    window.onEvents = [&](int) {
        if (!std::filesystem::exists(late))
            Tiff("late.tif", 2, 2, 0x00FF00u);
    };
    EXPECT_EQ(run(), "");
    ASSERT_EQ(printer.sent.size(), 3u);
    EXPECT_EQ(printer.sent[1].drawings[0].firstPixel, 0xFF00FF00u);
}

namespace {

// A page's drawings as the printer received them, without where they were drawn.
std::vector<std::tuple<std::string, int, Rect, std::uint32_t, std::uint32_t, std::uint32_t>> Pages(
    const FakePrinter& printer)
{
    // The drawing thread is left out on purpose, as it is the one thing allowed to differ between
    // the two ways of printing. The printer name goes in with every drawing, so a page sent to the
    // wrong printer also makes the lists unequal.
    std::vector<std::tuple<std::string, int, Rect, std::uint32_t, std::uint32_t, std::uint32_t>> pages;
    for (const FakeDocument& document : printer.sent)
        for (const FakeDrawing& d : document.drawings)
            pages.emplace_back(document.printer, d.kind, d.dest, d.width, d.height, d.firstPixel);
    return pages;
}

}  // namespace

// The second page is drawn while the first goes out; it is sent as drawn only when
// nothing it was drawn with changed by its turn, and otherwise made anew there: either
// way the printer receives what drawing each page at its turn gives.
TEST_F(PrintRun, PageDrawnAheadIsSentOnlyWhenNothingItWasDrawnWithChanged)
{
    struct Case {
        const char* name;
        std::function<void(ListWindow&, FakePrinter&, const std::string& other)> change;
        std::vector<std::string> decoded;
        bool drawnAhead;  // the second page went out as drawn ahead
        // Just the last row turns this off. There the bitmap decoded ahead is still used, as b.tif
        // is not read a second time, but the page is drawn at its turn.
        bool prepares = true;
    };
    const std::string other = Tiff("other.tif", 4, 2, 0x00FF00u);
    // Where a switch, the printer line or the page figures changed, b.tif is decoded a second time
    // although the file is the same: the page drawn ahead is dropped and made anew from the file.
    const Case cases[] = {
        {"nothing changed", [](ListWindow&, FakePrinter&, const std::string&) {}, {"a.tif", "ahead b.tif"}, true},
        {"fit switched off", [](ListWindow& w, FakePrinter&, const std::string&) { w.fit = false; },
         {"a.tif", "ahead b.tif", "b.tif"}, false},
        {"centre switched off", [](ListWindow& w, FakePrinter&, const std::string&) { w.center = false; },
         {"a.tif", "ahead b.tif", "b.tif"}, false},
        {"printer line changed", [](ListWindow& w, FakePrinter&, const std::string&) { w.printerLine = "alpha"; },
         {"a.tif", "ahead b.tif", "b.tif"}, false},
        {"page figures changed", [](ListWindow&, FakePrinter& p, const std::string&) { p.pageWidth = 3000; },
         {"a.tif", "ahead b.tif", "b.tif"}, false},
        {"entry refilled", [](ListWindow& w, FakePrinter&, const std::string& o) { w.entries[1] = {o, true}; },
         {"a.tif", "ahead b.tif", "other.tif"}, false},
        {"file rewritten", [&](ListWindow&, FakePrinter&, const std::string&) { Tiff("b.tif", 2, 3, 0x0000FFu); },
         {"a.tif", "ahead b.tif", "b.tif"}, false},
        {"printer object that cannot prepare documents", [](ListWindow&, FakePrinter&, const std::string&) {},
         {"a.tif", "ahead b.tif"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same run twice: drawing each page at its turn, then drawing ahead.
        FakePrinter atTurn, ahead;
        // A printer that prepares no documents gives the reference: each page drawn at its turn,
        // under the same change.
        atTurn.preparesDocuments = false;
        ahead.preparesDocuments = c.prepares;
        std::vector<std::string> decodedAhead;
        for (FakePrinter* printer : {&atTurn, &ahead}) {
            ListWindow view;
            view.entries = {{Tiff("a.tif", 2, 4, 0xFF0000u), true}, {Tiff("b.tif", 2, 2, 0x0000FFu), true}};
            view.printerLine = "Gamma";
            LoggedDecode decode;
            printer->onEndDoc = [&] { decode.WaitForDecodes(2); };
            view.onEvents = [&, done = false](int) mutable {
                if (!std::exchange(done, true))
                    c.change(view, *printer, other);
            };
            PrintCheckedFiles(view, *printer, view.Runner(), [&](const std::string& f, TBitmap& b) { decode(f, b); });
            // Overwritten in each pass. The printer that may draw ahead comes second, so its log
            // is the one that remains.
            decodedAhead = decode.Log();
        }
        EXPECT_EQ(decodedAhead, c.decoded);
        EXPECT_EQ(Pages(ahead), Pages(atTurn));
        ASSERT_EQ(ahead.sent.size(), 2u);
        EXPECT_EQ(ahead.sent[0].drawings.at(0).thread, std::this_thread::get_id());
        // Comparing pages cannot tell the two ways apart, since they are meant to be equal. The
        // thread that drew the page does, and so does the count of prepared documents that were
        // opened.
        EXPECT_EQ(ahead.sent[1].drawings.at(0).thread != std::this_thread::get_id(), c.drawnAhead);
        EXPECT_EQ(ahead.preparedOpened, c.drawnAhead ? 1 : 0);
        EXPECT_FALSE(ahead.Printing());
    }
}

// A drawing ahead that fails counts for nothing: the page is drawn at its turn from
// the bitmap decoded ahead, and only a failure there ends the run, after the first
// page's step as without drawing ahead.
TEST_F(PrintRun, FailedDrawingAheadCountsOnlyAtItsTurn)
{
    struct Case {
        const char* name;
        bool failsAtTurn;
        std::string error;
        std::size_t sent;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"drawn at its turn", false, "", 2, {0, 50, 100, 100}},
        {"failing at its turn too", true, "Zu wenig Arbeitsspeicher", 1, {0, 50, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter fresh;
        ListWindow view;
        view.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {Tiff("b.tif", 2, 2, 0x0000FFu), true}};
        LoggedDecode decode;
        std::atomic<int> failedAhead{0};
        fresh.onDrawAhead = [&] {
            ++failedAhead;
            throw Exception("Zu wenig Arbeitsspeicher");
        };
        fresh.onEndDoc = [&] { decode.WaitForDecodes(2); };
        int draws = 0;
        fresh.onDraw = [&] {
            if (++draws == 2 && c.failsAtTurn)
                throw Exception("Zu wenig Arbeitsspeicher");
        };
        const std::string error = ::RunError(view, fresh, decode).value_or("");
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(failedAhead, 1);
        EXPECT_EQ(decode.Log(), (std::vector<std::string>{"a.tif", "ahead b.tif"}));  // not decoded again
        ASSERT_EQ(fresh.sent.size(), c.sent);
        EXPECT_EQ(fresh.sent.back().drawings.at(0).thread, std::this_thread::get_id());
        EXPECT_EQ(view.shown, c.shown);
        EXPECT_FALSE(fresh.Printing());
        EXPECT_EQ(fresh.preparedOpened, 0);
    }
}

// A run that ends while the next page is drawn ahead leaves it unsent, and the printer
// object free for the next run.
TEST_F(PrintRun, PageDrawnAheadOfARunThatFailedIsNeverSent)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {Tiff("b.tif", 2, 2, 0x0000FFu), true}};
    LoggedDecode decode;
    printer.onEndDoc = [&] {
        decode.WaitForDecodes(2);
        throw Exception("client-error-not-possible");
    };
    const auto run = [&] {
        return ::RunError(window, printer, decode).value_or("");
    };
    EXPECT_EQ(run(), "client-error-not-possible");
    EXPECT_TRUE(printer.sent.empty());
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.prepared, 1);
    EXPECT_EQ(printer.preparedOpened, 0);

    printer.onEndDoc = nullptr;
    EXPECT_EQ(run(), "");
    ASSERT_EQ(printer.sent.size(), 2u);
    EXPECT_EQ(printer.sent[1].drawings.at(0).firstPixel, 0xFF0000FFu);
}

TEST_F(PrintRun, StopAskedWhileAPageGoesOutEndsTheRunBeforeTheNextFile)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {Tiff("b.tif", 2, 2, 0x00FF00u), true},
                      {Tiff("c.tif", 2, 2, 0x0000FFu), true}, {Tiff("d.tif", 2, 2, 0), true}};
    LoggedDecode decode;
    bool stop = false;
    window.stopRequested = [&] { return stop; };
    // Escape comes while the second page is handed over, with the third one made ahead.
    printer.onEndDoc = [&] {
        if (printer.sent.size() == 1) {
            decode.WaitForDecodes(3);
            stop = true;
        }
    };
    const PrintRunOutcome outcome = RunDecodingWith(window, printer, decode);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.checked, 4);
    EXPECT_EQ(outcome.sent, 2);
    ASSERT_EQ(printer.sent.size(), 2u);
    EXPECT_FALSE(printer.Printing());
    // The third page was drawn ahead and dropped; the fourth file was never read.
    EXPECT_EQ(printer.prepared, 2);
    EXPECT_EQ(printer.preparedOpened, 1);
    decode.WaitForDecodes(3);
    EXPECT_EQ(decode.Log(), (std::vector<std::string>{"a.tif", "ahead b.tif", "ahead c.tif"}));
    // The run ends as every run ends.
    EXPECT_EQ(window.progress, 100);
    EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
}

// Escape pressed while the first page was drawn is held, and handled before anything
// is made ahead: the next file is never read and no document is prepared for it.
TEST_F(PrintRun, StopHeldWhileAPageIsDrawnStartsNothingAhead)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {Tiff("b.tif", 2, 2, 0x00FF00u), true},
                      {Tiff("c.tif", 2, 2, 0x0000FFu), true}};
    LoggedDecode decode;
    window.onWaitingInput = [&] {
        if (printer.sent.empty())
            window.RequestStop();
    };
    const PrintRunOutcome outcome = RunDecodingWith(window, printer, decode);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.sent, 1);
    ASSERT_EQ(printer.sent.size(), 1u);
    EXPECT_EQ(printer.prepared, 0);
    EXPECT_EQ(decode.Log(), (std::vector<std::string>{"a.tif"}));
}

// Escape handled while a page is handed over gives up the next file's decode ahead at
// once: it stops at its next piece, not when it would have ended.
TEST_F(PrintRun, StopHandledDuringAHandOverGivesUpTheDecodeAheadAtOnce)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {Tiff("b.tif", 2, 2, 0x00FF00u), true}};
    const std::thread::id run = std::this_thread::get_id();
    std::atomic<bool> aheadBegun{false}, aheadEnded{false}, aheadGivenUp{false};
    const TiffDecode decode = [&](const std::string& file, TBitmap& bitmap) {
        if (std::this_thread::get_id() == run) {
            LoadTiffBitmap(file, bitmap);
            return;
        }
        struct Ended {
            std::atomic<bool>& ended;
            ~Ended() { ended = true; }
        } ended{aheadEnded};
        aheadBegun = true;
        // A long decode, in pieces: it stops at the first piece after it is given up.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!GivenUp() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        aheadGivenUp = GivenUp();
        StopIfGivenUp();
        LoadTiffBitmap(file, bitmap);
    };
    printer.onEndDoc = [&] {
        if (!printer.sent.empty())
            return;
        while (!aheadBegun)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        window.RequestStop();
        // Given up while the page is still being handed over.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!aheadEnded && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const PrintRunOutcome outcome = PrintCheckedFiles(window, printer, window.Runner(), decode);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.sent, 1);
    EXPECT_EQ(printer.sent.size(), 1u);
    EXPECT_TRUE(aheadEnded);
    EXPECT_TRUE(aheadGivenUp);
}

TEST_F(PrintRun, StopAskedAtTheLastFileOrNeverIsNoStop)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0), true}, {Tiff("b.tif", 2, 2, 0), false}};
    bool stop = false;
    window.stopRequested = [&] { return stop; };
    // The stop comes during the last checked file. Nothing is left to be held back, as b.tif is
    // unchecked, so the run counts as complete.
    printer.onEndDoc = [&] { stop = true; };
    const PrintRunOutcome outcome = PrintCheckedFiles(window, printer, window.Runner());
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.sent, 1);
    EXPECT_EQ(printer.sent.size(), 1u);
}

// A file ticked while the run goes is printed at its turn, and the run's ledger counts
// it as the run's: its word names it, and it is among the files not printed.
TEST_F(PrintRun, AFileTickedDuringTheRunIsInItsLedger)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0), true}, {Tiff("b.tif", 2, 2, 0), true}, {Tiff("c.tif", 2, 2, 0), false}};
    printer.givesJobIds = true;
    printer.onEndDoc = [&] { window.entries[2].checked = true; };
    BatchLedger ledger;
    const PrintRunOutcome outcome = PrintCheckedFiles(window, printer, window.Runner(), &ledger);
    EXPECT_EQ(outcome.sent, 3);
    EXPECT_EQ(ledger.OpenJobs(), (std::vector<int>{1, 2, 3}));
    ledger.Apply(JobSurvey{{{1, {JobState::Printed, {}}}, {2, {JobState::Printed, {}}}, {3, {JobState::NotPrinted, {}}}},
                           {}});
    EXPECT_EQ(ledger.NotPrinted(), (std::vector<int>{2}));
    EXPECT_EQ(ledger.TakeWords(), (std::vector<std::string>{"1 von 3 Dateien wurde nicht gedruckt: c.tif"}));
}

TEST(RunStoppedMessage, TellsHowManyOfTheCheckedFilesWereSent)
{
    const struct {
        int sent, checked;
        const char* text;
    } rows[] = {
        {12, 60, "Druckvorgang abgebrochen. 12 von 60 Dateien wurden an den Drucker gesendet."},
        {1, 2, "Druckvorgang abgebrochen. 1 von 2 Dateien wurde an den Drucker gesendet."},
        {0, 3, "Druckvorgang abgebrochen. 0 von 3 Dateien wurden an den Drucker gesendet."},
    };
    // The verb follows the number sent, not the number checked: 1 of 2 takes \"wurde\", 0 of 3
    // takes \"wurden\". The outcome lists checked before sent, the reverse of the rows here.
    for (const auto& row : rows)
        EXPECT_EQ(RunStoppedMessage({row.checked, row.sent, true}), row.text);
}

// A run that ends while its next page is still being drawn ahead gives that page up at
// once: its document is discarded (its file removed) without waiting for the drawing.
TEST_F(PrintRun, APageGivenUpWhileDrawnAheadIsDiscardedAtOnce)
{
    window.entries = {{Tiff("a.tif", 2, 2, 0), true}, {Tiff("b.tif", 2, 2, 0), true}};
    std::atomic<bool> drawing{false}, release{false}, drawn{false};
    printer.onDrawAhead = [&] {
        drawing = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        drawn = true;
    };
    // However the test ends, the drawing is let go and waited for: it uses this frame.
    struct Release {
        std::atomic<bool>& release;
        std::atomic<bool>& drawn;
        // Runs on every way out of the test, an exception included. The object is declared after
        // the flags and so destroyed before them, which keeps them alive until the drawing thread
        // has set `drawn`.
        ~Release()
        {
            release = true;
            while (!drawn)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } releaseAtEnd{release, drawn};
    bool stop = false;
    window.stopRequested = [&] { return stop; };
    printer.onEndDoc = [&] {
        // The stop is asked for once the drawing ahead has begun, so the run is certain to end
        // while that drawing is still going on.
        while (!drawing)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop = true;
    };
    const PrintRunOutcome outcome = PrintCheckedFiles(window, printer, window.Runner());
    EXPECT_TRUE(outcome.stopped);
    // `release` is still false at this point, so the drawing cannot have finished. A run that
    // waited for it before discarding the document would not have returned at all.
    EXPECT_EQ(printer.discarded, 1);  // while its drawing still goes on
    EXPECT_EQ(printer.sent.size(), 1u);
}

// A file whose decode at its turn fails while a decode ahead that is no longer wanted
// still runs (and holds its memory) is decoded once more when that has ended.
TEST_F(PrintRun, ADecodeThatFailedBesideAnAbandonedOneIsRetriedOnceThatEnded)
{
    const std::string other = Tiff("other.tif", 2, 2, 0x00FF00u);
    window.entries = {{Tiff("a.tif", 2, 2, 0xFF0000u), true}, {Tiff("b.tif", 2, 2, 0x0000FFu), true}};
    const std::thread::id run = std::this_thread::get_id();
    std::atomic<bool> aheadRunning{false};
    int failedAtTurn = 0;
    const TiffDecode decode = [&](const std::string& file, TBitmap& bitmap) {
        if (std::this_thread::get_id() != run) {
            aheadRunning = true;
            // Running until it ends, whichever way: given up, the load stops it.
            struct Ended {
                std::atomic<bool>& running;
                ~Ended() { running = false; }
            } ended{aheadRunning};
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            LoadTiffBitmap(file, bitmap);
            return;
        }
        if (aheadRunning) {
            ++failedAtTurn;
            throw Exception(kCannotCreateBitmap);
        }
        LoadTiffBitmap(file, bitmap);
    };
    printer.onEndDoc = [&, first = true]() mutable {
        if (!std::exchange(first, false))
            return;
        while (!aheadRunning)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // After the first page, the second entry is another file: b's decode ahead is
    // abandoned while it runs.
    window.onEvents = [&](int) { window.entries[1] = {other, true}; };
    EXPECT_EQ(::RunError(window, printer, decode).value_or(""), "");
    EXPECT_EQ(failedAtTurn, 1);
    ASSERT_EQ(printer.sent.size(), 2u);
    EXPECT_EQ(printer.sent[1].drawings.at(0).firstPixel, 0xFF00FF00u);
}
