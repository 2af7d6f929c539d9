/*
 * Starts the program on a private print system, feeds its window with generated images and works
 * its buttons, then reads the outcome from the jobs that arrived. Start must come first, since the
 * other steps go through the form it sets. Jobs are told apart by counting those present
 * beforehand, because the shared print system keeps jobs of earlier tests.
 */
#include "ProgramTest.h"

#include "ProgramInternals.h"

#include "CheckListInternals.h"
#include "PdfInspection.h"

#include <QTest>

// Members are initialised in the order the class declares them: cups needs ownCups_ before it,
// settingsPath needs folder.
ProgramTest::ProgramTest(PrintSystem system)
    : ownCups_(system == PrintSystem::Own ? std::make_unique<PrivateCups>() : nullptr),
      cups(ownCups_ ? *ownCups_ : SharedPrivateCups()), settingsPath((folder / "Settings.ini").string())
{
    if (ownCups_)
        ownCups_->AddTestQueues("Generic-PDF");
    jobsBefore_ = cups.Jobs().size();
}

std::vector<PrivateCups::Job> ProgramTest::NewJobs() const
{
    return cups.JobsAfter(jobsBefore_);
}

void ProgramTest::Start()
{
    // The old program goes before the new one reads the settings; printer and form dangle until
    // they are set again.
    program.reset();
    program = std::make_unique<Program>(settingsPath);
    printer = &ProgramInternals::PrinterObject(*program);
    form = &program->Form();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
}

std::string ProgramTest::Image(const std::string& name, std::uint32_t width, std::uint32_t height,
                               std::uint32_t colour)
{
    const auto path = folder / name;
    WriteRgbTiff(path, width, height, std::vector<std::uint32_t>(std::size_t(width) * height, colour));
    return path.string();
}

void ProgramTest::List(const std::vector<std::string>& files, const std::vector<bool>& checked)
{
    form->JvCheckListBox1->clear();
    for (std::size_t i = 0; i < files.size(); ++i) {
        form->JvCheckListBox1->AddPaths({files[i]});
        CheckListInternals::SetChecked(*form->JvCheckListBox1, int(i), checked[i]);
    }
}

std::vector<PrivateCups::Job> ProgramTest::Print()
{
    const std::size_t before = cups.Jobs().size();
    form->Button2->click();
    return cups.JobsAfter(before);
}

void ProgramTest::ChoosePrinter(const QString& name)
{
    watcher.AnswerPrintDialog(name);
    form->Button3->click();
    EXPECT_EQ(form->Label2->text(), name);
}

std::vector<QString> ProgramTest::BoxTexts() const
{
    std::vector<QString> texts;
    for (const SeenBox& box : watcher.Boxes())
        texts.push_back(box.text);
    return texts;
}

std::uint32_t ProgramTest::ColourAt(const PrivateCups::Job& job, int x, int y)
{
    // At 60 dpi a Letter page is 510 x 660 pixels, so dot 2550 falls on pixel 255.
    const RgbImage page = RenderPdfPage(job.document, 60, 0, 0, 510, 660, folder.Path());
    return page.Pixel(x / 10, y / 10);
}
