#pragma once
// The window as the print run sees it, for the tests and the benchmark: the file list
// with its check marks, the switches, the printer line and the progress bar as plain
// values, a log of what was shown, and a hook where the window handles its events.
#include "Exception.h"
#include "FailureOf.h"
#include "InPlaceTestRunner.h"
#include "PrintRun.h"
#include "WorkRunner.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ListEntry {
    std::string path;
    bool checked = true;
};

class ListWindow : public PrintRunChoices, public PrintRunProgress, public EventPump {
public:
    std::vector<ListEntry> entries;
    bool fit = true, center = true;
    std::string printerLine;
    int progress = 0;
    std::vector<int> shown;   // every progress position set
    std::vector<bool> busy;   // every cursor change
    bool cursorFails = false;  // giving back the cursor throws
    // Runs where the window handles its events after each file, with the number of
    // files done so far.
    std::function<void(int filesDone)> onEvents;
    WorkRunner* runner = nullptr;  // long work; in place (inPlace) when null
    // Whether the user asked to stop the run; never when null.
    std::function<bool()> stopRequested;
    // Runs where the window handles the input waiting for it, before a file is made
    // ahead (held input, an Escape say, is handled there).
    std::function<void()> onWaitingInput;

    WorkRunner& Runner() { return runner ? *runner : inPlace; }
    // The window's own: what it starts alongside (the page ahead) is joined with it, so
    // no thread of one test is left running, or left unjoined, into the next.
    InPlaceTestRunner inPlace;

    // All three parts of the window the run sees are this one.
    operator PrintRunWindow() { return {*this, *this, *this}; }

    // The list holds these files, every one checked.
    void SetFiles(const std::vector<std::string>& files)
    {
        entries.clear();
        for (const std::string& file : files)
            entries.push_back({file, true});
    }

    int EntryCount() override { return static_cast<int>(entries.size()); }
    bool Checked(int i) override { return At(i).checked; }
    std::string Entry(int i) override { return At(i).path; }
    PageLayout Layout() override { return PageLayout(fit, center); }
    std::string PrinterLine() override { return printerLine; }
    int Progress() override { return progress; }
    int ProgressMax() override { return 100; }
    void SetProgress(int p) override
    {
        progress = std::clamp(p, 0, 100);
        shown.push_back(progress);
    }
    void SetBusy(bool b) override
    {
        busy.push_back(b);
        if (!b && cursorFails)
            throw Exception("Zu wenig Arbeitsspeicher");
    }
    void ProcessEvents() override
    {
        ++filesDone_;
        if (onEvents)
            onEvents(filesDone_);
    }
    bool StopRequested() override { return stopAsked_ || (stopRequested && stopRequested()); }
    void SetStopHandler(std::function<void()> onStop) override { onStop_ = std::move(onStop); }
    void HandleWaitingInput() override
    {
        if (onWaitingInput)
            onWaitingInput();
    }
    // The user asks to stop, as Escape does: from now on the run is stopped, and its
    // handler runs at once, wherever the run waits.
    void RequestStop()
    {
        stopAsked_ = true;
        if (onStop_)
            onStop_();
    }

private:
    // The list's own error for a position past its end.
    ListEntry& At(int i)
    {
        if (i < 0 || i >= EntryCount())
            throw Exception("Listenindex überschreitet das Maximum (" + std::to_string(i) + ")");
        return entries[static_cast<std::size_t>(i)];
    }

    int filesDone_ = 0;
    bool stopAsked_ = false;
    std::function<void()> onStop_;
};

// The message the run ends with, or nothing.
inline std::optional<std::string> RunError(ListWindow& window, Printer& printer)
{
    return FailureOf([&] { PrintCheckedFiles(window, printer, window.Runner()); });
}

// The same with decode in place of LoadTiffBitmap, called where it is (whatever it
// counts stays its own, not a copy's).
template <class Decode>
std::optional<std::string> RunError(ListWindow& window, Printer& printer, Decode& decode)
{
    return FailureOf([&] {
        PrintCheckedFiles(window, printer, window.Runner(),
                          [&decode](const std::string& file, TBitmap& bitmap) { decode(file, bitmap); });
    });
}
