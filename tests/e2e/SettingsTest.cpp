// The printer choice through the print dialog and its memory in the settings file.
#include "ProgramTest.h"
#include "SettingsLocation.h"
#include "TestFiles.h"

#include <fstream>
#include <sstream>

namespace {

using PrinterChoice = ProgramTest;

TEST_F(PrinterChoice, ChosenPrinterIsUsedAndRememberedFromOneStartToTheNext)
{
    Start();  // no settings file: the default printer
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Generic-PDF"));

    ChoosePrinter(QStringLiteral("Office-A4"));
    // The watcher records the printer each dialog opened with, here the one shown before the
    // choice.
    EXPECT_EQ(watcher.PrintDialogs(), std::vector<QString>{QStringLiteral("Generic-PDF")});
    List({Image("a.tif", 4, 4, 0)}, {true});
    const auto jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Office-A4");

    form->close();
    // The file holds the position in the printer list, counted from 0: Generic-PDF is 0, Office-A4
    // is 1. It is written when the window closes, so the close has to come before this read.
    EXPECT_EQ(ReadFileText(settingsPath), "[Printer]\nPrinter=1\n");

    Start();
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Office-A4"));
    EXPECT_EQ(printer->PrinterIndex(), 1);
    EXPECT_TRUE(BoxTexts().empty());
}

// An installed copy (its executable in <prefix>/bin, the install marker in
// <prefix>/share) keeps the choice in the user's configuration folder, made at the
// first close, and writes nothing beside the executable.
TEST_F(PrinterChoice, InstalledCopyRemembersThePrinterInTheUsersConfigurationFolder)
{
    const std::filesystem::path bin = folder / "usr" / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path marker = InstallMarker(bin.string());
    std::filesystem::create_directories(marker.parent_path());
    std::ofstream(marker) << "installed\n";
    const std::filesystem::path config = folder / "home" / "config";
    // The path is chosen after the marker has been written, as the marker is what makes this an
    // installed copy. The configuration folder does not exist yet at this point.
    settingsPath = ChooseSettingsPath(bin.string(), config.string(), (folder / "home").string());
    ASSERT_EQ(settingsPath, (config / "Korvadel" / "Settings.ini").string());

    Start();
    watcher.AnswerPrintDialog(QStringLiteral("Office-A4"));
    form->Button3->click();
    form->close();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(ReadFileText(settingsPath), "[Printer]\nPrinter=1\n");
    EXPECT_TRUE(std::filesystem::is_empty(bin)) << "nothing beside the executable";

    Start();
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Office-A4"));
}

TEST_F(PrinterChoice, CancellingTheDialogChangesNothing)
{
    Start();
    // No name stands for cancelling. The dialog count below proves that the dialog did open and
    // that the unchanged printer is not due to a click without effect.
    watcher.AnswerPrintDialog(std::nullopt);
    form->Button3->click();
    EXPECT_EQ(watcher.PrintDialogs().size(), 1u);
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Generic-PDF"));
    EXPECT_EQ(printer->PrinterIndex(), 0);
}

using PrinterChoiceOnItsOwnSystem = ProgramTestOnItsOwnSystem;

// Queues installed, none of them the default (CUPS makes none by itself): the first
// listed stands in, and any queue can be chosen, printed to and remembered.
TEST_F(PrinterChoiceOnItsOwnSystem, WithoutDefaultTheFirstListedIsShownAndAnyCanBeChosen)
{
    // Office-A4 is the default before it is cleared, so Generic-PDF on the line comes from its
    // place in the list.
    cups.SetDefault("Office-A4");
    cups.ClearDefault();
    Start();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Generic-PDF"));
    List({Image("a.tif", 4, 4, 0)}, {true});
    auto jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Generic-PDF");

    ChoosePrinter(QStringLiteral("Office-A4"));
    EXPECT_EQ(watcher.PrintDialogs(), std::vector<QString>{QStringLiteral("Generic-PDF")});
    jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Office-A4");
    form->close();
    EXPECT_EQ(ReadFileText(settingsPath), "[Printer]\nPrinter=1\n");

    Start();
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Office-A4"));
    List({Image("b.tif", 4, 4, 0)}, {true});
    jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Office-A4");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PrinterChoiceOnItsOwnSystem, NoPrinterAtAllShowsTheErrorAndNoDialog)
{
    cups.DeleteQueue("Generic-PDF");
    cups.DeleteQueue("Office-A4");
    // The same message is expected three times: at the start, on the button and at the close. The
    // boxes are forgotten in between so that each comparison sees the box of its own step.
    const std::vector<QString> noDefault{QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt.")};
    Start();
    EXPECT_EQ(BoxTexts(), noDefault);
    EXPECT_TRUE(form->Label2->text().isEmpty());
    watcher.ForgetBoxes();
    form->Button3->click();
    EXPECT_TRUE(watcher.PrintDialogs().empty());
    EXPECT_EQ(BoxTexts(), noDefault);
    watcher.ForgetBoxes();
    form->close();
    EXPECT_EQ(BoxTexts(), noDefault);
    // Without a printer there is no index to store, so the close leaves no settings file behind.
    EXPECT_FALSE(std::filesystem::exists(settingsPath));
}

TEST_F(PrinterChoice, StoredIndexOutOfRangeLeavesTheLineEmptyAndIsOverwritten)
{
    // Two queues allow the indexes 0 and 1, so 5 is out of range. The comment line is there to
    // show that saving keeps the rest of the file.
    std::ofstream(settingsPath) << "; kept\n[Printer]\nPrinter=5\n";
    Start();
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Druckerindex außerhalb des zulässigen Bereichs.")});
    EXPECT_TRUE(form->Label2->text().isEmpty());
    EXPECT_TRUE(form->isVisible());

    List({Image("a.tif", 4, 4, 0)}, {true});
    // The bad index does not block printing: the empty line leads to the default printer, and the
    // close then stores that printer's index, 0, over the 5.
    const auto jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Generic-PDF");
    form->close();
    EXPECT_EQ(ReadFileText(settingsPath), "; kept\n[Printer]\nPrinter=0\n");
}

TEST_F(PrinterChoice, StoredHexadecimalIndexIsRead)
{
    // 0x1 is 1, the second printer. Were the prefix not understood, the line would not show
    // Office-A4.
    std::ofstream(settingsPath) << "[Printer]\nPrinter=0x1\n";
    Start();
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Office-A4"));
}

TEST_F(PrinterChoice, UnwritableSettingsAreReportedAndTheWindowClosesAnyway)
{
    // A plain file stands where the folder should be, so the settings file cannot be made. This
    // fails even for root, whom read-only permissions would not stop.
    std::ofstream(folder / "not-a-folder") << "x";
    settingsPath = (folder / "not-a-folder" / "Settings.ini").string();
    Start();
    // Whatever the start reported is dropped, so the box compared below belongs to the close.
    watcher.ForgetBoxes();
    form->close();
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QString::fromStdString("In " + settingsPath + " kann nicht geschrieben werden.")});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadFileText((folder / "not-a-folder").string()), "x");
}

}  // namespace
