#pragma once
#include "PrintRun.h"
#include "WaitCursor.h"

#include <optional>

class CheckList;
class GradientProgressBar;
class QCheckBox;
class QLabel;

// The controls a print run works with.
struct PrintRunControls {
    CheckList& files;
    QCheckBox& fitToPage;
    QCheckBox& centerImages;
    QLabel& printerLine;
    GradientProgressBar& progress;
};

// The print run's view of the window: the file list, the switches, the printer
// line, the progress bar, the cursor and the event loop.
class FormPrintRun : public PrintRunWindow {
public:
    explicit FormPrintRun(const PrintRunControls& controls) : controls_(controls) {}

    int EntryCount() override;
    bool Checked(int index) override;
    std::string Entry(int index) override;
    bool FitToPage() override;
    bool CenterImages() override;
    std::string PrinterLine() override;
    int Progress() override;
    int ProgressMax() override;
    void SetProgress(int position) override;
    void SetBusy(bool busy) override;
    void ProcessEvents() override;

private:
    PrintRunControls controls_;
    std::optional<WaitCursor> busy_;  // held from SetBusy(true) to SetBusy(false)
};
