#include "PrintRun.h"

#include "BitmapTransfer.h"
#include "PrintRect.h"
#include "TextCompare.h"
#include "TiffLoader.h"

#include <algorithm>

namespace {

// The file decoded for its turn. Should that fail while a decode ahead that is no
// longer wanted still runs, it is waited for and the file decoded once more: what
// failed may have been the memory that decode still held.
void DecodeAtTurn(WorkRunner& runner, const TiffDecode& decode, DecodeAhead& ahead, const std::string& fileName,
                  TBitmap& bitmap)
{
    const auto decodeFile = [&] { runner.Run([&] { decode(fileName, bitmap); }, WhileWorking::HoldUserInput); };
    try {
        decodeFile();
    } catch (...) {
        if (!ahead.WaitForAbandoned())
            throw;
        decodeFile();
    }
}

struct RunTools {
    WorkRunner& runner;
    const TiffDecode& decode;
    DecodeAhead& ahead;
};

void PrintFile(PrintRunWindow& window, Printer& printer, int index, int count, const RunTools& tools)
{
    const std::string fileName = window.Entry(index);
    TBitmap bitmap;
    // Before the printer is touched.
    if (!tools.ahead.Take(index, fileName, bitmap))
        DecodeAtTurn(tools.runner, tools.decode, tools.ahead, fileName, bitmap);
    SelectPrinterByName(printer, window.PrinterLine());
    printer.BeginDoc();
    try {
        if (window.FitToPage()) {
            const Rect rect = ComputePrintRect(bitmap, printer, window.CenterImages());
            DrawBitmapStretched(printer.Canvas(), rect, bitmap);
        } else {
            CopyBitmapUnscaled(printer.Canvas(), bitmap);
        }
        tools.ahead.StartAfter(window, index, count);
        printer.EndDoc();
    } catch (...) {
        // A document that failed half way is dropped, so that the printer is free
        // for the next file and the next run.
        if (printer.Printing())
            printer.Abort();
        throw;
    }
    ReleaseBitmap(tools.runner, bitmap);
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

void PrintCheckedFiles(PrintRunWindow& window, Printer& printer, WorkRunner& runner)
{
    PrintCheckedFiles(window, printer, runner, [](const std::string& fileName, TBitmap& bitmap) {
        LoadTiffBitmap(fileName, bitmap);
    });
}

void PrintCheckedFiles(PrintRunWindow& window, Printer& printer, WorkRunner& runner, const TiffDecode& decode)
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
    // Whatever is still decoded ahead when the run ends, however it ends, is left to
    // finish on its own.
    DecodeAhead ahead(runner, decode);
    const RunTools tools{runner, decode, ahead};
    for (int i = 0; i < count; ++i) {
        if (!window.Checked(i))
            continue;
        auto advance = [&] {
            window.SetProgress(window.Progress() + step);
            window.ProcessEvents();
        };
        try {
            PrintFile(window, printer, i, count, tools);
        } catch (...) {
            advance();
            throw;
        }
        advance();
    }
}
