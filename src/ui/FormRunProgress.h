#pragma once
// What a print run shows on the window: the progress bar, the wait cursor while it
// runs, and in the bar the note that it waits for the printer to have room.
#include "PrintRunWindow.h"
#include "WaitCursor.h"

#include <QString>

#include <optional>

class GradientProgressBar;

// What the bar adds to its percentage while the run waits for the printer to take the
// next job.
QString WaitingForRoomNote();

class FormRunProgress : public PrintRunProgress {
public:
    explicit FormRunProgress(GradientProgressBar& bar) : bar_(bar) {}

    int Progress() override;
    int ProgressMax() override;
    void SetProgress(int position) override;
    void SetBusy(bool busy) override;
    // The note WaitingForRoomNote() in the bar while waiting; none after.
    void ShowWaitingForRoom(bool waiting) override;

private:
    GradientProgressBar& bar_;
    std::optional<WaitCursor> busy_;  // held from SetBusy(true) to SetBusy(false)
};
