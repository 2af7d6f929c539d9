#pragma once
// The print run's view of the window, in three parts, so that whoever drives a run
// implements only what it has: what the run reads, what it shows, and where it lets
// the window handle its events.
#include "PageLayout.h"

#include <functional>
#include <string>

// The file list with its check marks, the page layout its switches ask for and the
// printer line. Entry and Checked throw the list's index error for a position past the end.
class PrintRunChoices {
public:
    virtual ~PrintRunChoices() = default;
    virtual int EntryCount() = 0;
    virtual bool Checked(int index) = 0;
    virtual std::string Entry(int index) = 0;
    virtual PageLayout Layout() = 0;  // how each page is drawn, as the switches stand now
    virtual std::string PrinterLine() = 0;
};

// The progress bar, the cursor, and the note that the run waits for the printer.
class PrintRunProgress {
public:
    virtual ~PrintRunProgress() = default;
    virtual int Progress() = 0;
    virtual int ProgressMax() = 0;
    virtual void SetProgress(int position) = 0;  // shown at once
    virtual void SetBusy(bool busy) = 0;         // the wait cursor
    // While true, the window shows that the run waits for the printer to have room for
    // the next job.
    virtual void ShowWaitingForRoom(bool waiting) { (void)waiting; }
};

// Lets the window handle the events waiting for it, once after each file, and tells
// whether the user has asked meanwhile (at any time since the run began) to stop it.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents() = 0;
    virtual bool StopRequested() = 0;
    // The run's own: called on the window's thread at the moment the user asks to stop,
    // wherever the run waits then (a job's hand-over, a dialog), until it is set empty.
    // A window that cannot be stopped meanwhile never calls it.
    virtual void SetStopHandler(std::function<void()> onStop) { (void)onStop; }
    // Lets the window handle the user's input that waits for it now (held back while a
    // page was drawn), so that a stop asked meanwhile is seen before the next file is
    // started ahead.
    virtual void HandleWaitingInput() {}
};

struct PrintRunWindow {
    PrintRunChoices& choices;
    PrintRunProgress& progress;
    EventPump& events;
};
