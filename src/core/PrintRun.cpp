#include "PrintRun.h"

#include "BitmapTransfer.h"
#include "PrintRect.h"
#include "TextCompare.h"
#include "TiffLoader.h"

#include <algorithm>

namespace {

void PrintFile(PrintRunWindow& window, Printer& printer, const std::string& fileName)
{
    TBitmap bitmap;
    LoadTiffBitmap(fileName, bitmap);  // before the printer is touched
    SelectPrinterByName(printer, window.PrinterLine());
    printer.BeginDoc();
    try {
        if (window.FitToPage()) {
            const Rect rect = ComputePrintRect(bitmap, printer, window.CenterImages());
            DrawBitmapStretched(printer.Canvas(), rect, bitmap);
        } else {
            CopyBitmapUnscaled(printer.Canvas(), bitmap);
        }
        printer.EndDoc();
    } catch (...) {
        // A document that failed half way is dropped, so that the printer is free
        // for the next file and the next run.
        if (printer.Printing())
            printer.Abort();
        throw;
    }
}

// Restores the cursor and fills the bar however the run ends.
class RunEnd {
public:
    explicit RunEnd(PrintRunWindow& window) : window_(window) { window_.SetBusy(true); }
    // Also runs while the run's error unwinds the stack, where anything thrown would
    // end the program: a window that cannot give back its cursor (out of memory, say)
    // still fills its bar, and the run's own error is the one shown.
    ~RunEnd()
    {
        try {
            window_.SetBusy(false);
        } catch (...) {
        }
        try {
            window_.SetProgress(window_.ProgressMax());
        } catch (...) {
        }
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    PrintRunWindow& window_;
};

}  // namespace

int ProgressStep(int maximum, int checkedCount)
{
    return checkedCount > 0 ? static_cast<int>(static_cast<double>(maximum) / checkedCount) : 0;
}

void SelectPrinterByName(Printer& printer, const std::string& line)
{
    const auto& names = printer.Printers();
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&](const std::string& name) { return EqualIgnoringCase(name, line); });
    printer.SetPrinterIndex(found == names.end() ? -1 : static_cast<int>(found - names.begin()));
}

void PrintCheckedFiles(PrintRunWindow& window, Printer& printer)
{
    window.SetProgress(0);
    // Fails at once when there is no usable printer, before anything is decoded.
    printer.PageWidth();
    printer.PageHeight();

    const int count = window.EntryCount();
    int checked = 0;
    for (int i = 0; i < count; ++i)
        checked += window.Checked(i) ? 1 : 0;
    const int step = ProgressStep(window.ProgressMax(), checked);

    RunEnd end(window);
    for (int i = 0; i < count; ++i) {
        if (!window.Checked(i))
            continue;
        auto advance = [&] {
            window.SetProgress(window.Progress() + step);
            window.ProcessEvents();
        };
        try {
            PrintFile(window, printer, window.Entry(i));
        } catch (...) {
            advance();
            throw;
        }
        advance();
    }
}
