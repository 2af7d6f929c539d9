// "Drucken" end to end: the window's list and switches, the printer object, the jobs
// that reach the print system.
#include "Exception.h"
#include "ForwardingPrinter.h"
#include "InPlaceTestRunner.h"
#include "PrintRun.h"

#include <utility>
#include "ProgramTest.h"
#include "ListWindow.h"

namespace {

using PrintRunEndToEnd = ProgramTest;

TEST_F(PrintRunEndToEnd, CheckedFilesBecomeOneJobEachInListOrder)
{
    Start();
    // Each file has its own solid colour, so one rendered pixel tells which file a job came from.
    // Green is the unticked one and must leave no job.
    const std::string red = Image("red.tif", 40, 40, 0xFF0000), green = Image("green.tif", 40, 40, 0x00FF00),
                      blue = Image("blue.tif", 40, 40, 0x0000FF), black = Image("black.tif", 40, 40, 0);
    List({red, green, blue, black}, {true, false, true, true});
    ProgressRecorder progress(form->JvSpecialProgress1);

    const auto jobs = Print();
    ASSERT_EQ(jobs.size(), 3u);
    const std::uint32_t colours[] = {0xFF0000, 0x0000FF, 0x000000};
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].printer, "Generic-PDF");
        EXPECT_EQ(jobs[i].name, "");
        // The middle of the printable area: 150 + 4800 / 2 = 2550 across, 300 + 6000 / 2 = 3300
        // down. A 40 x 40 image reaches it only when scaled up, which the untouched switches do.
        EXPECT_EQ(ColourAt(jobs[i], 150 + 2400, 300 + 3000), colours[i]) << "job " << i;
    }
    // Three files advance the bar by 100 / 3 = 33 each, so the third ends at 99 and the end of the
    // run brings 100. The recorder notes values as they are painted, so the bar must repaint
    // during the run.
    EXPECT_EQ(progress.shown, (std::vector<int>{0, 33, 66, 99, 100}));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form->JvCheckListBox1->Checked(0) && !form->JvCheckListBox1->Checked(1));
}

// The fitted height follows from the width: 4800 / 100 = 48 is a smaller scale than 6000 / 50 =
// 120, so the image becomes 4800 x 2400. Centred, its top is (6000 - 2400) / 2 = 1800.
struct Placement {
    bool fit, center;
    Rect rect;  // where a 100 x 50 image lands, in dots of the printable area
};

class Switches : public ProgramTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(Switches, PlaceTheImageOnThePage)
{
    Start();
    List({Image("red.tif", 100, 50, 0xFF0000)}, {true});
    form->CheckBox2->setChecked(GetParam().fit);
    form->CheckBox3->setChecked(GetParam().center);
    const auto jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    // The rectangle counts from the corner of the printable area, ColourAt from the corner of the
    // page, hence the 150 and 300. The 20 dots are two rendered pixels, which keeps the probe
    // clear of the edge itself. For the unscaled image the middle is 150 + 50 = 200, 300 + 25 =
    // 325.
    const Rect r = GetParam().rect;
    // Inside the rectangle and just outside each of its edges, on the page.
    const int cx = 150 + (r.Left + r.Right) / 2, cy = 300 + (r.Top + r.Bottom) / 2;
    EXPECT_EQ(ColourAt(jobs[0], cx, cy), 0xFF0000u);
    EXPECT_EQ(ColourAt(jobs[0], 150 + r.Right + 20, cy), 0xFFFFFFu);
    EXPECT_EQ(ColourAt(jobs[0], cx, 300 + r.Bottom + 20), 0xFFFFFFu);
    if (r.Top > 0) {
        EXPECT_EQ(ColourAt(jobs[0], cx, 300 + r.Top - 20), 0xFFFFFFu);
    }
}

INSTANTIATE_TEST_SUITE_P(Page, Switches, testing::Values(
    Placement{true, true, {0, 1800, 4800, 4200}},   // fitted and centred
    Placement{true, false, {0, 0, 4800, 2400}},     // fitted at the top-left corner
    Placement{false, true, {0, 0, 100, 50}},        // unscaled: centring plays no part
    Placement{false, false, {0, 0, 100, 50}}));

TEST_F(PrintRunEndToEnd, NothingCheckedPrintsNothingAndFillsTheBar)
{
    Start();
    List({Image("a.tif", 4, 4, 0)}, {false});
    EXPECT_TRUE(Print().empty());
    EXPECT_EQ(form->JvSpecialProgress1->Text(), QStringLiteral("100%"));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PrintRunEndToEnd, MissingFileEndsTheRunAfterTheFilesBeforeIt)
{
    Start();
    const std::string missing = (folder / "missing.tif").string();
    List({Image("a.tif", 4, 4, 0), missing, Image("c.tif", 4, 4, 0)}, {true, true, true});
    // The run stops at the missing file: a.tif has already gone out and stays a job, c.tif is not
    // reached. The bar is filled all the same.
    EXPECT_EQ(Print().size(), 1u);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QString::fromStdString("Unable to open file '" + missing + "'")});
    EXPECT_EQ(form->JvSpecialProgress1->Text(), QStringLiteral("100%"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// These change the print system.
using PrintRunOnItsOwnSystem = ProgramTestOnItsOwnSystem;

TEST_F(PrintRunOnItsOwnSystem, NoPrinterAtAllFailsAtOnce)
{
    cups.DeleteQueue("Generic-PDF");
    cups.DeleteQueue("Office-A4");
    Start();
    // Starting without a printer already shows this message; with that box dropped, the one
    // compared below comes from the run.
    watcher.ForgetBoxes();
    List({Image("a.tif", 4, 4, 0)}, {true});
    // A position other than 0 lets the 0% below show that the failed run reset the bar.
    form->JvSpecialProgress1->SetPosition(50);
    EXPECT_TRUE(Print().empty());
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt.")});
    EXPECT_EQ(form->JvSpecialProgress1->Text(), QStringLiteral("0%"));
}

// Without a default printer a printer line naming no listed printer prints to the first
// listed one.
TEST_F(PrintRunOnItsOwnSystem, WithoutDefaultALineNamingNoPrinterPrintsToTheFirstListed)
{
    // Office-A4 is the last default before there is none, so jobs on Generic-PDF follow the list
    // order and not a leftover default.
    cups.SetDefault("Office-A4");
    cups.ClearDefault();
    Start();
    List({Image("a.tif", 4, 4, 0), Image("b.tif", 4, 4, 0)}, {true, true});
    // The list is filled once and printed twice, which works because a run leaves the ticks set.
    for (const QString& line : {QString(), QStringLiteral("Removed")}) {
        SCOPED_TRACE(line.toStdString());
        form->Label2->setText(line);
        const auto jobs = Print();
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_EQ(jobs[0].printer, "Generic-PDF");
        EXPECT_EQ(jobs[1].printer, "Generic-PDF");
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PrintRunOnItsOwnSystem, RefusedJobIsReportedWithTheMessageOfThePrintSystem)
{
    Start();
    // The queue refuses after the window has started, so it is still listed and still the default.
    // One box for two files shows that the run ends at the first refusal.
    cups.Reject("Generic-PDF");
    List({Image("a.tif", 4, 4, 0), Image("b.tif", 4, 4, 0)}, {true, true});
    EXPECT_TRUE(Print().empty());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_TRUE(BoxTexts()[0].contains(QStringLiteral("not accepting jobs"))) << BoxTexts()[0].toStdString();
    EXPECT_EQ(form->JvSpecialProgress1->Text(), QStringLiteral("100%"));
}

TEST_F(PrintRunEndToEnd, PrinterLineChoosesTheQueue)
{
    Start();
    form->Label2->setText(QStringLiteral("office-a4"));  // names match ignoring case
    List({Image("a.tif", 4, 4, 0)}, {true});
    auto jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Office-A4");

    form->Label2->setText(QString());  // an empty line prints to the default printer
    jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Generic-PDF");
}

// The real printer object, with a drawing that fails once while the document is open.
class FailingOnce : public ForwardingPrinter, private PageCanvas {
public:
    // Keeps a reference to the real printer, which must outlive this object.
    explicit FailingOnce(CupsPrinter& real) : ForwardingPrinter(real), real_(real) {}
    bool failNext = true;

    PageCanvas& Canvas() override { return *this; }
    // Every page is drawn at its turn, through the canvas above.
    std::unique_ptr<PreparedDocument> PrepareDocument() override { return nullptr; }

private:
    void DrawScaled(const Rect& dest, const TBitmap& bitmap) override
    {
        // The flag is cleared before the throw, so the next run draws normally.
        if (std::exchange(failNext, false))
            throw Exception("Zu wenig Arbeitsspeicher");
        real_.Canvas().DrawScaled(dest, bitmap);
    }
    void CopyUnscaled(const Rect& dest, const TBitmap& bitmap, const Rect& src) override
    {
        real_.Canvas().CopyUnscaled(dest, bitmap, src);
    }
    CupsPrinter& real_;
};

TEST_F(PrintRunEndToEnd, FailureWithTheDocumentOpenSendsNothingAndFreesThePrinter)
{
    InPlaceTestRunner inPlace;
    CupsPrinter real(inPlace);
    FailingOnce printer(real);
    ListWindow window;
    window.SetFiles({Image("a.tif", 4, 4, 0xFF0000)});
    // The exception passes through to the caller, and the open document has to be given up on the
    // way, or the printer would still count as printing.
    EXPECT_THROW(PrintCheckedFiles(window, printer, window.Runner()), Exception);
    EXPECT_FALSE(real.Printing());
    EXPECT_TRUE(NewJobs().empty());

    // The same window and printer serve again. NewJobs counts from the start of the test, so a
    // single job also shows that the failed run sent nothing.
    PrintCheckedFiles(window, printer, window.Runner());
    const auto jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(ColourAt(jobs[0], 150 + 2400, 300 + 3000), 0xFF0000u);
}

}  // namespace
