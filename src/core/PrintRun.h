#pragma once
// The print run behind "Drucken": every checked entry of the file list, in list
// order, as a one-page document of its own on the printer of the printer line.
#include "Printer.h"

#include <string>

// What the run reads and drives of the window. Entry and Checked throw the list's
// index error for a position past the end.
class PrintRunWindow {
public:
    virtual ~PrintRunWindow() = default;
    virtual int EntryCount() = 0;
    virtual bool Checked(int index) = 0;
    virtual std::string Entry(int index) = 0;
    virtual bool FitToPage() = 0;     // scale each image to the printable area
    virtual bool CenterImages() = 0;  // centre the scaled image
    virtual std::string PrinterLine() = 0;
    virtual int Progress() = 0;
    virtual int ProgressMax() = 0;
    virtual void SetProgress(int position) = 0;  // shown at once
    virtual void SetBusy(bool busy) = 0;         // the wait cursor
    virtual void ProcessEvents() = 0;
};

// Step of the progress bar per file: maximum / count in floating point, truncated.
int ProgressStep(int maximum, int checkedCount);

// Selects the printer whose name equals line ignoring case, or the default printer.
void SelectPrinterByName(Printer& printer, const std::string& line);

// The run. The first failure ends it and passes on; entries before it are printed.
void PrintCheckedFiles(PrintRunWindow& window, Printer& printer);
