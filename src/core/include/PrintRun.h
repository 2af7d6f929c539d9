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

// The run. The first failure ends it and passes on; entries before it are printed.
// Before each checked file the run asks the window whether the user
// asked to stop it; if so, it ends there: the pages handed over stay, a page made
// ahead is given up, no later file is decoded or sent. At the moment the user asks
// (through EventPump::SetStopHandler), the work ahead is given up at once.
// Each file is decoded off the window's thread through runner, with the user's input
// held back. While a page is handed over, the next checked file is decoded on another
// thread of the runner; that bitmap is printed only if, at its turn, the same file is
// still checked at that position, unchanged (see PageAhead). When the printer object
// prepares documents, that page is drawn ahead too, and sent as drawn only if the
// switches, the printer line and the printer's settings are still those it was drawn
// with; otherwise it is dropped and the page made anew at its turn.
// A ledger, when given, learns the run's checked entries as it begins, the job of each
// entry handed over, and when the run has ended, however it ends.
PrintRunOutcome PrintCheckedFiles(const PrintRunWindow& window, Printer& printer, WorkRunner& runner,
                                  BatchLedger* ledger = nullptr);
// The same with another decoder in place of LoadTiffBitmap. A decode ahead that is no
// longer wanted may still run after the run has ended: decode must stay usable until
// runner has joined its threads.
PrintRunOutcome PrintCheckedFiles(const PrintRunWindow& window, Printer& printer, WorkRunner& runner,
                                  const TiffDecode& decode, BatchLedger* ledger = nullptr);
