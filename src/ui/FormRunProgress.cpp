/*
 * Hands a run's progress to the bar, whose clamped position Progress() then reads back.
 */
#include "FormRunProgress.h"

#include "GradientProgressBar.h"

int FormRunProgress::Progress() { return bar_.Position(); }
int FormRunProgress::ProgressMax() { return bar_.Max(); }
void FormRunProgress::SetProgress(int position) { bar_.SetPosition(position); }

QString WaitingForRoomNote()
{
    return QStringLiteral("Warte auf Platz beim Drucker");
}

void FormRunProgress::ShowWaitingForRoom(bool waiting)
{
    bar_.SetNote(waiting ? WaitingForRoomNote() : QString());
}

void FormRunProgress::SetBusy(bool busy)
{
    // A repeated true destroys the held cursor before making another, so they never stack.
    if (busy)
        busy_.emplace();
    else
        busy_.reset();
}
