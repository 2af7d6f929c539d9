#pragma once
// The print run's view of the window, in three parts, so that whoever drives a run
// implements only what it has: what the run reads, what it shows, and where it lets
// the window handle its events.
#include <string>

// The file list with its check marks, the switches and the printer line. Entry and
// Checked throw the list's index error for a position past the end.
class PrintRunChoices {
public:
    virtual ~PrintRunChoices() = default;
    virtual int EntryCount() = 0;
    virtual bool Checked(int index) = 0;
    virtual std::string Entry(int index) = 0;
    virtual bool FitToPage() = 0;     // scale each image to the printable area
    virtual bool CenterImages() = 0;  // centre the scaled image
    virtual std::string PrinterLine() = 0;
};

// The progress bar and the cursor.
class PrintRunProgress {
public:
    virtual ~PrintRunProgress() = default;
    virtual int Progress() = 0;
    virtual int ProgressMax() = 0;
    virtual void SetProgress(int position) = 0;  // shown at once
    virtual void SetBusy(bool busy) = 0;         // the wait cursor
};

// Lets the window handle the events waiting for it, once after each file, and tells
// whether the user has asked meanwhile (at any time since the run began) to stop it.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents() = 0;
    virtual bool StopRequested() = 0;
};

struct PrintRunWindow {
    PrintRunChoices& choices;
    PrintRunProgress& progress;
    EventPump& events;
};
