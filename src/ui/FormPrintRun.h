#pragma once
#include "PrintRun.h"
#include "WaitCursor.h"

#include <optional>

class TForm1;

// The print run's view of the window: the file list, the switches, the printer
// line, the progress bar, the cursor and the event loop.
class FormPrintRun : public PrintRunWindow {
public:
    explicit FormPrintRun(TForm1& form) : form_(form) {}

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
    TForm1& form_;
    std::optional<WaitCursor> busy_;  // held from SetBusy(true) to SetBusy(false)
};
