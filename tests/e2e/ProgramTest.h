#pragma once
// A private print system with the queues "Generic-PDF" (the default: 600 dpi, Letter,
// printable area 4800 x 6000 dots from 150, 300) and "Office-A4" (300 dpi, A4), a
// folder for images and the settings file, and the window on a printer object. The
// print system is the test program's shared one (SharedPrivateCups); a test that
// changes it uses ProgramTestOnItsOwnSystem.
#include "CheckList.h"
#include "CupsPrinter.h"
#include "GradientProgressBar.h"
#include "ModalWatcher.h"
#include "PrivateCups.h"
#include "Program.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Records every position the progress bar shows on screen.
class ProgressRecorder : public QObject {
public:
    explicit ProgressRecorder(GradientProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
    std::vector<int> shown;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && (shown.empty() || shown.back() != bar_->Position()))
            shown.push_back(bar_->Position());
        return false;
    }

private:
    GradientProgressBar* bar_;
};

class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(PrintSystem system = PrintSystem::Shared);

    // Starts the program: a fresh printer object and the window, shown.
    void Start();
    // A solid TIFF of width x height in colour (0xRRGGBB); returns its path.
    std::string Image(const std::string& name, std::uint32_t width, std::uint32_t height, std::uint32_t colour);
    // Lists files in the window; the flags give their check marks.
    void List(const std::vector<std::string>& files, const std::vector<bool>& checked);
    // Presses "Drucken" and returns the jobs that arrived.
    std::vector<PrivateCups::Job> Print();
    // Chooses the printer of that name in the print dialog behind the printer's "wählen";
    // the window then shows it.
    void ChoosePrinter(const QString& name);
    // The jobs that arrived since the test began.
    std::vector<PrivateCups::Job> NewJobs() const;
    std::vector<QString> BoxTexts() const;
    // The colour (0xRRGGBB) of a job's page at x, y in dots of the 600-dpi queue,
    // rendered at a tenth of that resolution.
    std::uint32_t ColourAt(const PrivateCups::Job& job, int x, int y);

private:
    std::unique_ptr<PrivateCups> ownCups_;

protected:
    PrivateCups& cups;
    TempFolder folder;
    std::string settingsPath;
    ModalWatcher watcher;
    std::unique_ptr<Program> program;
    CupsPrinter* printer = nullptr;  // the program's
    TForm1* form = nullptr;

private:
    std::size_t jobsBefore_ = 0;
};

// For a test that changes the print system's queues or stops its scheduler.
class ProgramTestOnItsOwnSystem : public ProgramTest {
protected:
    ProgramTestOnItsOwnSystem() : ProgramTest(PrintSystem::Own) {}
};
