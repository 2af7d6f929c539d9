// The program put together as main starts it (Program: the runner for long work, the
// printer object on CUPS and the window on both), once from the start to a job: the
// window shows the print system's default queue, and a checked file printed with
// "Drucken" arrives there. The window's own behaviour is tested on doubles (tests/ui).
#include "ProgramTest.h"

namespace {

using AssembledProgram = ProgramTest;

TEST_F(AssembledProgram, ShowsTheDefaultQueueAndPrintsACheckedFileThere)
{
    Start();
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Generic-PDF"));
    List({Image("red.tif", 40, 40, 0xFF0000), Image("blue.tif", 40, 40, 0x0000FF)}, {true, false});

    const auto jobs = Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Generic-PDF");
    EXPECT_EQ(ColourAt(jobs[0], 150 + 2400, 300 + 3000), 0xFF0000u);
    EXPECT_TRUE(BoxTexts().empty());
}

// The print system gone: the start reports that it cannot be asked, and the printer
// line stays empty.
using AssembledProgramOnItsOwnSystem = ProgramTestOnItsOwnSystem;

TEST_F(AssembledProgramOnItsOwnSystem, WithoutAPrintSystemTheStartReportsIt)
{
    cups.Stop();
    Start();
    const auto boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Systemfehler.  Code: "))) << boxes[0].toStdString();
    EXPECT_TRUE(form->Label2->text().isEmpty());
}

}  // namespace
