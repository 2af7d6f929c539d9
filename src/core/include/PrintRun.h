#pragma once
// The print run behind "Drucken": every checked entry of the file list, in list
// order, as a one-page document of its own on the printer of the printer line.
#include "JobLedger.h"
#include "PrintRunWindow.h"
#include "Printer.h"
#include "TiffDecode.h"
#include "WorkRunner.h"

#include <optional>
#include <string>

// Step of the progress bar per file: maximum / count in floating point, truncated.
int ProgressStep(int maximum, int checkedCount);

// The printer of the printer line, selected for each page of one run: the first
// printer whose name equals the line ignoring case, or the default printer. A line that
// names no listed printer selects the default printer once (asking the print system
// which it is, and reading its settings); later pages with the same line go to that
// same printer without asking again.
class RunPrinterSelection {
public:
    explicit RunPrinterSelection(Printer& printer) : printer_(printer) {}
    void Select(const std::string& line);

private:
    Printer& printer_;
    std::optional<std::string> defaultFor_;  // the line the default printer was selected for
    int defaultIndex_ = -1;                  // and its place in the list
};

// How far a run that was not ended by a failure got.
struct PrintRunOutcome {
    int checked = 0;       // entries checked when the run began
    int sent = 0;          // files handed to the printer
    bool stopped = false;  // the user stopped it with checked files left to print
};

// What the window tells the user of a stopped run: "Druckvorgang abgebrochen. 12 von 60
// Dateien wurden an den Drucker gesendet."
std::string RunStoppedMessage(const PrintRunOutcome& outcome);

// The run. It first reads the printer's page figures, so that it fails at once, before
// anything is decoded, when there is no usable printer; the wait cursor shows until it
// ends. Then, for each checked entry in list order:
// 1. It takes what the page ahead (PageAhead.h) made for this entry. A page drawn ahead
//    goes straight to step 4 when the page choices (PageChoices.h) are still those it
//    was drawn for and, the printer of the line selected, the printer object opens it
//    (Printer::BeginPrepared); otherwise the bitmap decoded ahead is used, or
//    else the file is decoded now, off the window's thread through runner with the
//    user's input held back.
// 2. It selects the printer of the printer line (RunPrinterSelection).
// 3. It opens a document (BeginDoc) and puts the bitmap on it as the window's page
//    layout asks (PutOnPage, PagePlacement.h).
// 4. It lets the window handle the input held while the page was drawn
//    (EventPump::HandleWaitingInput); unless that stopped the run, it starts the next
//    checked file ahead (PageAhead::StartAfter); then it hands the job over with
//    Printer::EndDocWhenRoom, which the window shows as a wait for room
//    (PrintRunProgress::ShowWaitingForRoom) while the print system has none.
// A failure in step 3 or 4 drops the open document (Abort), so that the printer is free
// for the next file and the next run. A decode or drawing that fails while work made
// ahead and no longer wanted still runs waits for that work and is tried once more: that
// work may have held the memory it lacked. After each file sent, and before a failure
// passes on, the bar steps by ProgressStep and the window handles its events
// (EventPump::ProcessEvents). The first failure ends the run and passes on; entries
// before it are printed.
// Before each checked file, and again once what was made ahead for it is taken, the run
// asks the window whether the user asked to stop it (EventPump::StopRequested); if so,
// it ends there: the pages handed over stay, a page made ahead is given up, no later
// file is decoded or sent. At the moment the user asks (the handler the run sets with
// EventPump::SetStopHandler), the work ahead is given up at once (PageAhead::GiveUp) and
// a wait for room ends, its page not sent. However the run ends, the cursor is given
// back and the bar filled.
// A ledger, when given, learns the run's checked entries as it begins, the job of each
// entry handed over (Printer::LastJobId), and when the run has ended, however it ends.
PrintRunOutcome PrintCheckedFiles(const PrintRunWindow& window, Printer& printer, WorkRunner& runner,
                                  BatchLedger* ledger = nullptr);
// The same with another decoder in place of LoadTiffBitmap. A decode ahead that is no
// longer wanted may still run after the run has ended: decode must stay usable until
// runner has joined its threads.
PrintRunOutcome PrintCheckedFiles(const PrintRunWindow& window, Printer& printer, WorkRunner& runner,
                                  const TiffDecode& decode, BatchLedger* ledger = nullptr);
