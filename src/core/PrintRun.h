#pragma once
// The print run behind "Drucken": every checked entry of the file list, in list
// order, as a one-page document of its own on the printer of the printer line.
#include "Bitmap.h"
#include "Printer.h"
#include "WorkRunner.h"

#include <functional>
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
    // Runs work off the window's thread (see WorkRunner); a window without a thread
    // of its own runs it in place.
    virtual void RunOffThread(const std::function<void()>& work, WhileWorking events)
    {
        CallingThreadRunner().Run(work, events);
    }
};

// Decodes a TIFF file into a bitmap, as LoadTiffBitmap does.
using TiffDecode = std::function<void(const std::string& fileName, TBitmap& bitmap)>;

// Step of the progress bar per file: maximum / count in floating point, truncated.
int ProgressStep(int maximum, int checkedCount);

// Selects the printer whose name equals line ignoring case, or the default printer.
void SelectPrinterByName(Printer& printer, const std::string& line);

// The run. The first failure ends it and passes on; entries before it are printed.
// Each file is decoded off the window's thread with the user's input held back. While
// a page is handed over, the next checked file is decoded on another thread; that
// bitmap is printed only if, at its turn, the same file is still checked at that
// position, and a failure of it is never reported: the file is then decoded anew at
// its turn, as if nothing had been done ahead.
void PrintCheckedFiles(PrintRunWindow& window, Printer& printer);
// The same with another decoder in place of LoadTiffBitmap.
void PrintCheckedFiles(PrintRunWindow& window, Printer& printer, const TiffDecode& decode);
