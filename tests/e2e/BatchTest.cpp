// Batches as scanners leave them: a folder listed and printed in name order, every
// entry ticked at once, a long run stopped with Escape or by closing the window,
// "Drucken" pressed again while a run goes, a run longer than the print system has
// room for; what became of each file's job, as the list marks it, and printing again
// what did not print.
#include "CheckListInternals.h"
#include "DesktopInput.h"
#include "FormRunProgress.h"
#include "JobTempFolder.h"
#include "LedgerWatch.h"
#include "PdfInspection.h"
#include "PrintRun.h"
#include "ProgramTest.h"
#include "TestFiles.h"
#include "UserInput.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>

namespace {

// Calls action once, just after the run has handed over `files` files (the bar shows
// that many steps), from the window's events, as something the user did then.
class AfterFiles : public QObject {
public:
    AfterFiles(GradientProgressBar* bar, int position, std::function<void()> action)
        : bar_(bar), position_(position), action_(std::move(action))
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && action_ && bar_->Position() >= position_ && bar_->Position() < 100)
            QTimer::singleShot(0, bar_, std::exchange(action_, nullptr));
        return false;
    }

private:
    GradientProgressBar* bar_;
    int position_;
    std::function<void()> action_;
};

class Batches : public ProgramTest {
protected:
    explicit Batches(PrintSystem system = PrintSystem::Shared) : ProgramTest(system) {}

    // Writes the files into a folder of their own, in a shuffled order, chooses that
    // folder in the window and returns its path. Each file's image is as wide as its
    // place in names + 10, so a job tells which file it came from.
    std::filesystem::path Folder(const std::vector<std::string>& names, std::uint32_t height = 2)
    {
        const auto dir = folder / "Scans";
        std::filesystem::create_directory(dir);
        std::vector<std::size_t> order(names.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::shuffle(order.begin(), order.end(), std::mt19937(3));
        for (const std::size_t i : order) {
            const auto width = static_cast<std::uint32_t>(10 + i);
            std::vector<std::uint32_t> pixels(std::size_t(width) * height);
            std::mt19937 noise(static_cast<unsigned>(i));
            for (auto& pixel : pixels)
                pixel = noise() & 0xFFFFFF;
            WriteRgbTiff(dir / names[i], width, height, pixels);
        }
        watcher.AnswerFolder(QString::fromStdString(dir.string()));
        form->Button1->click();
        return dir;
    }
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> listed;
        for (int i = 0; i < form->JvCheckListBox1->count(); ++i)
            listed.push_back(std::filesystem::path(form->JvCheckListBox1->Path(i)).filename().string());
        return listed;
    }
    // The place in names of the file each job printed.
    static std::vector<int> Printed(const std::vector<PrivateCups::Job>& jobs)
    {
        std::vector<int> printed;
        for (const auto& job : jobs) {
            const auto images = ListPdfImages(job.document);
            printed.push_back(images.empty() ? -1 : images.front().width - 10);
        }
        return printed;
    }
    void FocusList()
    {
        form->activateWindow();
        form->JvCheckListBox1->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    std::vector<int> TickedEntries() const
    {
        std::vector<int> ticked;
        for (int i = 0; i < form->JvCheckListBox1->count(); ++i)
            if (form->JvCheckListBox1->Checked(i))
                ticked.push_back(i);
        return ticked;
    }
    int Ticked() const
    {
        int ticked = 0;
        for (int i = 0; i < form->JvCheckListBox1->count(); ++i)
            ticked += form->JvCheckListBox1->Checked(i) ? 1 : 0;
        return ticked;
    }
    // Forty pages of 400 rows listed in the window, every one ticked; their names.
    std::vector<std::string> FortyTicked()
    {
        std::vector<std::string> names;
        for (int i = 1; i <= 40; ++i)
            names.push_back("seite" + std::to_string(i) + ".tif");
        Folder(names, 400);
        form->JvCheckListBox1->CheckAll();
        return names;
    }
    // From now on counts the clicks of "Drucken", each once the window has handled it.
    void CountClicks()
    {
        QObject::connect(form->Button2, &QPushButton::clicked, form, [this] { ++clicks_; });
    }
    // Prints the forty ticked pages, pressing "Drucken" again with each press in turn
    // while the run goes, one after every second page handed over: each press is made
    // and its click handled before the run goes on. The jobs that arrived.
    std::vector<PrivateCups::Job> PrintPressingMeanwhile(const std::vector<std::function<void()>>& presses)
    {
        CountClicks();
        std::vector<std::unique_ptr<AfterFiles>> moments;
        for (std::size_t i = 0; i < presses.size(); ++i) {
            // The run's own click is counted once the run has ended.
            const int clicksAfter = 1 + static_cast<int>(i);
            moments.push_back(std::make_unique<AfterFiles>(
                form->JvSpecialProgress1, 2 * (static_cast<int>(i) + 1) * ProgressStep(100, 40),
                [this, press = presses[i], clicksAfter] {
                    press();
                    EXPECT_TRUE(HandleEventsUntil([&] { return clicks_ == clicksAfter; })) << "press " << clicksAfter;
                }));
        }
        auto jobs = Print();
        EXPECT_EQ(clicks_, 1 + static_cast<int>(presses.size()));
        return jobs;
    }
    // The positions the bar shows in a run of forty pages that has handed over `files`.
    static std::vector<int> BarOfForty(int files)
    {
        std::vector<int> shown;
        for (int i = 0; i <= files; ++i)
            shown.push_back(i * ProgressStep(100, 40));
        shown.push_back(100);
        return shown;
    }
    // Opens the list's menu with Shift+F10 and picks its entry at `row` with the keys.
    void PickFromMenu(int row)
    {
        bool opened = false;
        QTimer::singleShot(0, form, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            for (int i = 0; i <= row; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(form->JvCheckListBox1, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(opened);
    }

private:
    int clicks_ = 0;
};

using BatchKeys = Batches;

TEST_F(BatchKeys, FolderIsListedAndPrintedInNameOrder)
{
    Start();
    const std::vector<std::string> names = {"a.tif",       "B.tif",       "scan1.tif",    "scan2.tif",  "Scan3.TIF",
                                            "scan9.tif",   "scan10.tif",  "scan11.tif",   "scan20.tiff", "scan100.tif",
                                            "Seite 2.tif", "Seite 12.tif", "zz.tif"};
    Folder(names);
    EXPECT_EQ(ListedNames(), names);

    FocusList();
    QTest::keyClick(form->JvCheckListBox1, Qt::Key_A, Qt::ControlModifier);
    const auto jobs = Print();
    std::vector<int> inOrder(names.size());
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(Printed(jobs), inOrder);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(BatchKeys, EntriesTickedAllAtOnceByKeysAndMenuArePrinted)
{
    Start();
    Folder({"1.tif", "2.tif", "3.tif"});
    FocusList();

    QTest::keyClick(form->JvCheckListBox1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Printed(Print()), (std::vector<int>{0, 1, 2}));
    QTest::keyClick(form->JvCheckListBox1, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Print().empty());

    // "Alle markieren", "Keine markieren", "Markierung umkehren".
    PickFromMenu(0);
    EXPECT_EQ(Ticked(), 3);
    PickFromMenu(1);
    EXPECT_EQ(Ticked(), 0);
    CheckListInternals::SetChecked(*form->JvCheckListBox1, 1, true);
    PickFromMenu(2);
    EXPECT_EQ(Printed(Print()), (std::vector<int>{0, 2}));
    EXPECT_EQ(form->JvCheckListBox1->ItemIndex(), -1);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(BatchKeys, EscapeStopsTheRunAfterThePageGoingOut)
{
    Start();
    JobTempFolder temp(folder.Path());
    const std::vector<std::string> names = FortyTicked();

    // The user presses Escape while the run goes (it has sent two files by then).
    AfterFiles escape(form->JvSpecialProgress1, 2 * ProgressStep(100, 40), [&] { PressKeyLater(*form, Qt::Key_Escape); });
    const auto jobs = Print();
    ASSERT_GE(jobs.size(), 2u);
    ASSERT_LT(jobs.size(), names.size());
    const std::vector<int> printed = Printed(jobs);
    for (std::size_t i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i], static_cast<int>(i));
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{QString::fromStdString(RunStoppedMessage(
                              {static_cast<int>(names.size()), static_cast<int>(jobs.size()), true}))}));
    EXPECT_EQ(form->JvSpecialProgress1->Text(), QStringLiteral("100%"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Nothing more comes after the box, nothing of the dropped page is left.
    QTest::qWait(1500);
    EXPECT_EQ(NewJobs().size(), jobs.size());
    EXPECT_TRUE(temp.FilesClosedSoon());
    EXPECT_TRUE(temp.TempFiles().empty());
    // The window answers, and Escape outside a run does nothing.
    PressKeyLater(*form, Qt::Key_Escape);
    FocusList();
    QTest::keyClick(form->JvCheckListBox1, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Ticked(), 0);
    EXPECT_EQ(BoxTexts().size(), 1u);
}

// Space, Return and Enter on the focused "Drucken" while a run goes start no second run
// and leave the run as it was: Escape afterwards stops it with its own box.
TEST_F(BatchKeys, DruckenPressedByKeysDuringARunChangesNothingOfIt)
{
    Start();
    FortyTicked();
    form->activateWindow();
    form->Button2->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ProgressRecorder progress(form->JvSpecialProgress1);

    AfterFiles escape(form->JvSpecialProgress1, 8 * ProgressStep(100, 40), [&] { PressKeyLater(*form, Qt::Key_Escape); });
    const auto jobs = PrintPressingMeanwhile({
        [&] { PressKeyLater(*form, Qt::Key_Space); },
        [&] { PressKeyLater(*form, Qt::Key_Return); },
        [&] { PressKeyLater(*form, Qt::Key_Enter, Qt::KeypadModifier); },
    });
    ASSERT_GE(jobs.size(), 8u);
    ASSERT_LT(jobs.size(), 40u);
    std::vector<int> inOrder(jobs.size());
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(Printed(jobs), inOrder);
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{QString::fromStdString(
                              RunStoppedMessage({40, static_cast<int>(jobs.size()), true}))}));
    EXPECT_EQ(progress.shown, BarOfForty(static_cast<int>(jobs.size())));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

using BatchPresses = Batches;

// A click and a screen reader's press of "Drucken" while a run goes: one run of forty
// jobs in order, the bar going up once, no box, nothing held up.
TEST_F(BatchPresses, DruckenClickedOrPressedByAScreenReaderDuringARunChangesNothingOfIt)
{
    Start();
    FortyTicked();
    ProgressRecorder progress(form->JvSpecialProgress1);

    const auto jobs = PrintPressingMeanwhile({
        [&] { ClickLater(*form->Button2, FreshMouseTime()); },
        [&] { DoAccessibleAction(form->Button2, QAccessibleActionInterface::pressAction()); },
    });
    std::vector<int> all(40);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(Printed(jobs), all);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(progress.shown, BarOfForty(40));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

struct MousePresses {
    const char* name;
    std::vector<ulong> pressedAt;  // milliseconds on the desktop's clock, from the first
    bool laterAfterTheRun;         // the presses after the first come once its run has ended
};

void PrintTo(const MousePresses& presses, std::ostream* out) { *out << presses.name; }

class RepeatedClicks : public Batches, public ::testing::WithParamInterface<MousePresses> {};

// Presses in quick succession on "Drucken" over four ticked files: one run, four jobs,
// no box. The second press of a double-click is no press, also when it comes after a
// short run has ended already.
TEST_P(RepeatedClicks, OnDruckenPrintEachTickedFileOnce)
{
    Start();
    Folder({"1.tif", "2.tif", "3.tif", "4.tif"});
    form->JvCheckListBox1->CheckAll();
    const std::size_t before = cups.Jobs().size();

    const ulong start = FreshMouseTime();
    const std::vector<ulong>& pressedAt = GetParam().pressedAt;
    for (std::size_t i = 0; i < pressedAt.size(); ++i) {
        if (i == 1 && GetParam().laterAfterTheRun) {
            DeliverQueuedInput();
            ASSERT_EQ(cups.JobsAfter(before).size(), 4u);
        }
        ClickLater(*form->Button2, start + pressedAt[i]);
    }
    DeliverQueuedInput();
    EXPECT_EQ(Printed(cups.JobsAfter(before)), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(form->JvSpecialProgress1->Text(), QStringLiteral("100%"));
}

INSTANTIATE_TEST_SUITE_P(Table, RepeatedClicks, ::testing::Values(
    MousePresses{"double_click", {0, 100}, false},
    MousePresses{"double_click_ending_after_the_run", {0, 100}, true},
    MousePresses{"triple_press", {0, 100, 200}, false}),
    [](const ::testing::TestParamInfo<MousePresses>& info) { return info.param.name; });

using BatchClose = Batches;

TEST_F(BatchClose, ClosingTheWindowInARunStopsItSavesTheSettingsAndEndsTheProgram)
{
    Start();
    JobTempFolder temp(folder.Path());
    const std::vector<std::string> names = FortyTicked();
    std::filesystem::remove(settingsPath);

    std::size_t jobsAtClose = 0;
    QElapsedTimer sinceClose;
    AfterFiles close(form->JvSpecialProgress1, 2 * ProgressStep(100, 40), [&] {
        jobsAtClose = NewJobs().size();
        sinceClose.start();
        form->close();
    });
    // As the program runs: the window's loop, which ends when its last window closes.
    QTimer::singleShot(0, form->Button2, &QPushButton::click);
    QTimer::singleShot(120000, [] { QCoreApplication::exit(1); });
    ASSERT_EQ(QApplication::exec(), 0);
    EXPECT_LT(sinceClose.elapsed(), 10000);
    EXPECT_GE(jobsAtClose, 2u);
    EXPECT_LT(jobsAtClose, names.size());
    QTest::qWait(1500);
    EXPECT_EQ(NewJobs().size(), jobsAtClose);
    EXPECT_NE(ReadFileText(settingsPath).find("[Printer]"), std::string::npos);
    EXPECT_TRUE(BoxTexts().empty());
    program.reset();
    EXPECT_TRUE(temp.TempFiles().empty());
}

// What became of the runs' jobs: each entry's mark as a screen reader reads it (the
// entry's description), the printers' problems, and the word once a run's jobs ended.
class JobMarks : public Batches {
protected:
    explicit JobMarks(PrintSystem system = PrintSystem::Shared) : Batches(system) {}

    std::vector<QString> Marks() const
    {
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(form->JvCheckListBox1)->tableInterface();
        std::vector<QString> marks;
        for (int i = 0; i < form->JvCheckListBox1->count(); ++i)
            marks.push_back(table->cellAt(i, 0)->text(QAccessible::Description));
        return marks;
    }
    // Handles events until the entries are marked so; whether they are.
    bool MarksBecome(const std::vector<QString>& marks, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const bool became = HandleEventsUntil([&] { return Marks() == marks; }, limit);
        EXPECT_EQ(Marks(), marks);
        return became;
    }
    static std::vector<QString> Repeated(const QString& mark, std::size_t count)
    {
        return std::vector<QString>(count, mark);
    }
    // The line under the printer, as a screen reader reads it.
    QString Problem() const { return form->findChild<QLabel*>(QStringLiteral("PrinterMessage"))->accessibleName(); }
    // Handles events for two of the ledger's questions and a little more: a box still to
    // come (a word held back is told at the next question) would come meanwhile.
    static void Linger() { QTest::qWait(2 * LedgerWatch::kAskEveryMilliseconds + 500); }
};

const QString kPrinted = QStringLiteral("gedruckt");
const QString kNotSent = QStringLiteral("nicht gesendet");

class JobMarksOnItsOwnSystem : public JobMarks {
protected:
    JobMarksOnItsOwnSystem() : JobMarks(PrintSystem::Own) {}
};

// A queue whose backend fails every job: the entries are marked not printed with the
// printer's message, one box tells it once; "Nicht Gedruckte markieren" ticks exactly
// those, and "Drucken" on a working queue prints exactly those files.
TEST_F(JobMarksOnItsOwnSystem, FilesAFailingPrinterDidNotPrintAreMarkedAndPrintAgainElsewhere)
{
    cups.AddFailingQueue("Kaputt", PrivateCups::Model::Letter600dpi);
    Start();
    Folder({"a.tif", "b.tif", "c.tif", "d.tif"});
    for (const int entry : {0, 1, 3})
        CheckListInternals::SetChecked(*form->JvCheckListBox1, entry, true);
    form->Label2->setText(QStringLiteral("Kaputt"));
    ASSERT_EQ(Print().size(), 3u);

    const QString failed = QStringLiteral("nicht gedruckt: ") + QString::fromUtf8(kFailingPrinterMessage);
    EXPECT_TRUE(MarksBecome({failed, failed, QString(), failed}));
    EXPECT_TRUE(HandleEventsUntil([&] { return !BoxTexts().empty(); }));
    Linger();
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{QStringLiteral("3 von 3 Dateien wurden nicht gedruckt: a.tif, b.tif, d.tif")}));

    form->JvCheckListBox1->InvertChecks();
    FocusList();
    PickFromMenu(3);  // "Nicht Gedruckte markieren"
    EXPECT_EQ(TickedEntries(), (std::vector<int>{0, 1, 3}));
    form->Label2->setText(QStringLiteral("Generic-PDF"));
    EXPECT_EQ(Printed(Print()), (std::vector<int>{0, 1, 3}));
    EXPECT_TRUE(MarksBecome({kPrinted, kPrinted, QString(), kPrinted}));
    PickFromMenu(3);
    EXPECT_TRUE(TickedEntries().empty());
    Linger();
    EXPECT_EQ(BoxTexts().size(), 1u);
}

// A paused queue: its message shows under the printer while it lasts, the entries wait;
// resumed, the message goes and the jobs print.
TEST_F(JobMarksOnItsOwnSystem, APausedQueueIsToldWhileItLastsAndItsJobsPrintOnceResumed)
{
    Start();
    Folder({"a.tif", "b.tif"});
    form->JvCheckListBox1->CheckAll();
    cups.Disable("Generic-PDF");
    ASSERT_EQ(Print().size(), 2u);

    EXPECT_TRUE(HandleEventsUntil([&] { return Problem() == QStringLiteral("Generic-PDF: Paused"); },
                                  std::chrono::seconds(30)))
        << Problem().toStdString();
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("PrinterMessage"))->text(), QStringLiteral("Generic-PDF: Paused"));
    EXPECT_EQ(Marks(), Repeated(QStringLiteral("wartet"), 2));

    cups.Enable("Generic-PDF");
    EXPECT_TRUE(MarksBecome(Repeated(kPrinted, 2)));
    EXPECT_TRUE(HandleEventsUntil([&] { return Problem().isEmpty(); }));
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("PrinterMessage"))->text().isEmpty());
    Linger();
    EXPECT_TRUE(BoxTexts().empty());
}

// A run stopped by Escape: its unsent files are marked so, and are exactly what
// "Nicht Gedruckte markieren" ticks; the stop's box is the only one.
TEST_F(JobMarks, AStoppedRunLeavesItsUnsentFilesToPrintAgain)
{
    Start();
    FortyTicked();
    AfterFiles escape(form->JvSpecialProgress1, 2 * ProgressStep(100, 40), [&] { PressKeyLater(*form, Qt::Key_Escape); });
    const std::size_t sent = Print().size();
    ASSERT_GE(sent, 2u);
    ASSERT_LT(sent, 40u);

    std::vector<QString> marks = Repeated(kPrinted, sent);
    marks.resize(40, kNotSent);
    EXPECT_TRUE(MarksBecome(marks));
    FocusList();
    PickFromMenu(3);
    std::vector<int> unsent(40 - sent);
    std::iota(unsent.begin(), unsent.end(), static_cast<int>(sent));
    EXPECT_EQ(TickedEntries(), unsent);
    Linger();
    EXPECT_EQ(BoxTexts().size(), 1u);
}

// A run ended by a file that cannot be read: that file and those after it were not
// sent; an entry not ticked has no mark.
TEST_F(JobMarks, ARunEndedByAnUnreadableFileLeavesItAndTheRestToPrintAgain)
{
    Start();
    const auto dir = Folder({"a.tif", "b.tif", "c.tif", "d.tif", "e.tif", "f.tif"});
    std::ofstream(dir / "c.tif") << "kein TIFF";
    form->JvCheckListBox1->CheckAll();
    CheckListInternals::SetChecked(*form->JvCheckListBox1, 4, false);
    ASSERT_EQ(Print().size(), 2u);
    ASSERT_EQ(BoxTexts().size(), 1u);

    EXPECT_TRUE(MarksBecome({kPrinted, kPrinted, kNotSent, kNotSent, QString(), kNotSent}));
    FocusList();
    PickFromMenu(3);
    EXPECT_EQ(TickedEntries(), (std::vector<int>{2, 3, 5}));
    Linger();
    EXPECT_EQ(BoxTexts().size(), 1u);
}

// However many jobs a run hands over, the ledger asks about all of them at once, about
// once a second: far fewer questions than jobs.
TEST_F(JobMarksOnItsOwnSystem, ThreeHundredJobsAreFollowedWithFewQuestions)
{
    Start();
    std::vector<std::string> names;
    for (int i = 1; i <= 300; ++i)
        names.push_back("blatt" + std::to_string(i) + ".tif");
    Folder(names);
    form->JvCheckListBox1->CheckAll();
    QElapsedTimer run;
    run.start();
    ASSERT_EQ(Print().size(), 300u);
    EXPECT_TRUE(MarksBecome(Repeated(kPrinted, 300), std::chrono::seconds(300)));
    const double seconds = double(run.elapsed()) / 1000;

    std::ifstream log(cups.AccessLog());
    int questions = 0;
    for (std::string line; std::getline(log, line);)
        questions += line.find(" Get-Jobs ") != std::string::npos ? 1 : 0;
    std::cout << "300 jobs followed with " << questions << " Get-Jobs in " << seconds << " s\n";
    EXPECT_GT(questions, 0);
    EXPECT_LT(questions, 300);
}

// Calls action once, from the window's events, when the bar first shows that the run
// waits for room at the printer.
class WhenWaiting : public QObject {
public:
    WhenWaiting(GradientProgressBar* bar, std::function<void()> action) : bar_(bar), action_(std::move(action))
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && action_ && bar_->Text().endsWith(WaitingForRoomNote()))
            QTimer::singleShot(0, bar_, std::exchange(action_, nullptr));
        return false;
    }

private:
    GradientProgressBar* bar_;
    std::function<void()> action_;
};

// The descriptions of a control that assistive technology is told of, in turn.
class DescriptionChanges {
public:
    explicit DescriptionChanges(QObject* control)
    {
        control_ = control;
        seen_.clear();
        previous_ = QAccessible::installUpdateHandler(&Update);
        // As when a screen reader listens: until then Qt tells nobody anything.
        platform_ = QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (platform_) {
            wasActive_ = platform_->isActive();
            platform_->setActive(true);
        }
    }
    ~DescriptionChanges()
    {
        if (platform_)
            platform_->setActive(wasActive_);
        QAccessible::installUpdateHandler(previous_);
    }
    DescriptionChanges(const DescriptionChanges&) = delete;
    DescriptionChanges& operator=(const DescriptionChanges&) = delete;
    const std::vector<QString>& Seen() const { return seen_; }

private:
    static void Update(QAccessibleEvent* event)
    {
        if (event->type() == QAccessible::DescriptionChanged && event->object() == control_)
            seen_.push_back(event->accessibleInterface()->text(QAccessible::Description));
        if (previous_)
            previous_(event);
    }
    static inline QObject* control_ = nullptr;
    static inline std::vector<QString> seen_;
    static inline QAccessible::UpdateHandler previous_ = nullptr;
    QPlatformAccessibility* platform_ = nullptr;
    bool wasActive_ = false;
};

QString DescriptionOf(QWidget* control)
{
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
}

// A print system that holds at most five unfinished jobs, and a queue that keeps them,
// printing nothing until the test starts it, and then keeps what each job printed:
// the sixth of twelve ticked pages finds no room.
class BatchAtAFullPrinter : public Batches {
protected:
    static constexpr const char* kQueue = "Warteschlange";
    static constexpr int kPages = 12;

    BatchAtAFullPrinter() : Batches(PrintSystem::Own) {}
    void SetUp() override
    {
        cups.SetMaxJobs(5);
        cups.AddQueueKeepingOutput(kQueue, PrivateCups::Model::A4300dpi);
        cups.SetDefault(kQueue);
        cups.Disable(kQueue);
        ASSERT_NO_FATAL_FAILURE(Start());
        std::vector<std::string> names;
        for (int i = 1; i <= kPages; ++i)
            names.push_back("seite" + std::to_string(i) + ".tif");
        Folder(names);
        form->JvCheckListBox1->CheckAll();
    }
    // Once the queue prints: every job the scheduler holds has ended, and `count` have
    // left their output. The scheduler forgets finished jobs to make room, but not
    // their output.
    bool PrintedSoon(std::size_t count)
    {
        cups.Enable(kQueue);
        return HandleEventsUntil(
            [&] {
                const auto jobs = cups.Jobs();
                return OutputsInOrder().size() == count &&
                       std::all_of(jobs.begin(), jobs.end(), [](const PrivateCups::Job& job) { return job.state == 9; });
            },
            std::chrono::seconds(30));
    }
    // The place in the folder of the file each output shows, by job id.
    std::vector<int> PrintedPlaces() const
    {
        std::vector<int> printed;
        for (const auto& output : OutputsInOrder()) {
            const auto images = ListPdfImages(output);
            printed.push_back(images.empty() ? -1 : images.front().width - 10);
        }
        return printed;
    }
    static std::vector<int> FirstPlaces(int count)
    {
        std::vector<int> places(static_cast<std::size_t>(count));
        std::iota(places.begin(), places.end(), 0);
        return places;
    }

private:
    std::vector<std::filesystem::path> OutputsInOrder() const
    {
        std::map<int, std::filesystem::path> byId;
        for (const auto& entry : std::filesystem::directory_iterator(cups.Folder() / "output")) {
            const std::string name = entry.path().filename().string();  // job-<id>.out
            byId[std::stoi(name.substr(4))] = entry.path();
        }
        std::vector<std::filesystem::path> outputs;
        for (const auto& [id, path] : byId)
            outputs.push_back(path);
        return outputs;
    }
};

TEST_F(BatchAtAFullPrinter, TheRunWaitsForRoomSayingSoAndThenSendsEveryPageInOrder)
{
    GradientProgressBar* bar = form->JvSpecialProgress1;
    const DescriptionChanges described(bar);
    QListWidgetItem* last = form->JvCheckListBox1->item(kPages - 1);
    const QPoint onLast = form->JvCheckListBox1->visualItemRect(last).center();
    struct Moment {
        std::size_t jobs = 0;
        QString bar, description;
        int position = -1;
        int selected = -1;
    } atWait, threeSecondsOn;
    const auto note = [&] { return QString::number(5 * ProgressStep(100, kPages)) + "% – " + WaitingForRoomNote(); };
    WhenWaiting waiting(bar, [&] {
        atWait = {NewJobs().size(), bar->Text(), DescriptionOf(bar), bar->Position(), form->JvCheckListBox1->ItemIndex()};
        // The user picks an entry meanwhile; three seconds later the printer takes jobs again.
        ClickLater(*form->JvCheckListBox1->viewport(), FreshMouseTime(), onLast);
        QTimer::singleShot(3000, form, [&] {
            threeSecondsOn = {NewJobs().size(), bar->Text(), DescriptionOf(bar), bar->Position(),
                              form->JvCheckListBox1->ItemIndex()};
            cups.Enable(kQueue);
        });
    });
    Print();
    EXPECT_EQ(atWait.jobs, 5u);
    EXPECT_EQ(atWait.position, 5 * ProgressStep(100, kPages));
    EXPECT_EQ(atWait.bar, note());
    EXPECT_EQ(atWait.description, WaitingForRoomNote());
    // Still waiting, the window handled the click.
    EXPECT_EQ(threeSecondsOn.jobs, 5u);
    EXPECT_EQ(threeSecondsOn.bar, note());
    EXPECT_EQ(threeSecondsOn.selected, kPages - 1);

    ASSERT_TRUE(PrintedSoon(kPages));
    EXPECT_EQ(PrintedPlaces(), FirstPlaces(kPages));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(bar->Text(), QStringLiteral("100%"));
    EXPECT_EQ(DescriptionOf(bar), QString());
    EXPECT_EQ(described.Seen(), (std::vector<QString>{WaitingForRoomNote(), QString()}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BatchAtAFullPrinter, EscapeWhileWaitingStopsTheRunAndThePageThatWaitedIsNotSent)
{
    JobTempFolder temp(folder.Path());
    GradientProgressBar* bar = form->JvSpecialProgress1;
    WhenWaiting waiting(bar, [&] { PressKeyLater(*form, Qt::Key_Escape); });
    Print();
    EXPECT_EQ(NewJobs().size(), 5u);
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{QString::fromStdString(RunStoppedMessage({kPages, 5, true}))}));
    EXPECT_EQ(bar->Text(), QStringLiteral("100%"));
    EXPECT_EQ(DescriptionOf(bar), QString());
    EXPECT_TRUE(temp.FilesClosedSoon());
    EXPECT_TRUE(temp.TempFiles().empty());
    // Once the queue prints, the five handed over are all there is.
    ASSERT_TRUE(PrintedSoon(5));
    EXPECT_EQ(PrintedPlaces(), FirstPlaces(5));
}

struct OtherRefusal {
    const char* name;
    const char* queueOption;  // set on the queue before the run, or null
    bool rejectedWhileWaiting;
    std::size_t jobs;
    const char* box;  // a part of the box's text
};

void PrintTo(const OtherRefusal& refusal, std::ostream* out) { *out << refusal.name; }

class OtherRefusals : public BatchAtAFullPrinter, public ::testing::WithParamInterface<OtherRefusal> {};

// A refusal not for want of room ends the run with its box, as it always has: the queue
// refusing jobs while the run waits, or a quota that CUPS refuses with the same status
// as a full scheduler.
TEST_P(OtherRefusals, EndTheRunWithTheirBox)
{
    const OtherRefusal& refusal = GetParam();
    if (refusal.queueOption)
        cups.SetQueueOption(kQueue, refusal.queueOption);
    bool waited = false;
    WhenWaiting waiting(form->JvSpecialProgress1, [&] {
        waited = true;
        if (refusal.rejectedWhileWaiting)
            cups.Reject(kQueue);
        else
            PressKeyLater(*form, Qt::Key_Escape);  // a wait that should not be: ends the test
    });
    Print();
    EXPECT_EQ(waited, refusal.rejectedWhileWaiting);
    EXPECT_EQ(NewJobs().size(), refusal.jobs);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_TRUE(BoxTexts()[0].contains(QString::fromUtf8(refusal.box))) << BoxTexts()[0].toStdString();
    EXPECT_EQ(form->JvSpecialProgress1->Text(), QStringLiteral("100%"));
}

INSTANTIATE_TEST_SUITE_P(Table, OtherRefusals, ::testing::Values(
    OtherRefusal{"queue_rejecting_while_waiting", nullptr, true, 5, "not accepting jobs"},
    OtherRefusal{"user_over_the_queues_quota", "job-k-limit=1", false, 1, "Quota limit reached"}),
    [](const ::testing::TestParamInfo<OtherRefusal>& info) { return info.param.name; });

}  // namespace
