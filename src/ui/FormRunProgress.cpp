/*
 * Passes positions to the bar, which clamps them, and ties the wait cursor to the life of an
 * optional.
 */
#include "FormRunProgress.h"

#include "GradientProgressBar.h"

int FormRunProgress::Progress() { return bar_.Position(); }
int FormRunProgress::ProgressMax() { return bar_.Max(); }
void FormRunProgress::SetProgress(int position) { bar_.SetPosition(position); }

void FormRunProgress::SetBusy(bool busy)
{
    if (busy)
        busy_.emplace();
    else
        busy_.reset();
}
