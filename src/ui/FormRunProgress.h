#pragma once
// What a print run shows on the window: the progress bar, and the wait cursor while
// it runs.
#include "PrintRunWindow.h"
#include "WaitCursor.h"

#include <optional>

class GradientProgressBar;

class FormRunProgress : public PrintRunProgress {
public:
    explicit FormRunProgress(GradientProgressBar& bar) : bar_(bar) {}

    int Progress() override;
    int ProgressMax() override;
    void SetProgress(int position) override;
    void SetBusy(bool busy) override;

private:
    GradientProgressBar& bar_;
    std::optional<WaitCursor> busy_;  // held from SetBusy(true) to SetBusy(false)
};
