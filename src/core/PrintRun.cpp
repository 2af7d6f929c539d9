#include "PrintRun.h"

#include "BitmapTransfer.h"
#include "PrintRect.h"
#include "TextCompare.h"
#include "TiffLoader.h"

#include <algorithm>
#include <future>
#include <memory>

namespace {

constexpr std::uint64_t kReleaseOffThreadPixels = 16'000'000;

// Gives a bitmap's memory back; a large one off the window's thread, as unmapping
// hundreds of megabytes takes a while.
void Release(PrintRunWindow& window, TBitmap& bitmap)
{
    if (std::uint64_t(bitmap.Width()) * bitmap.Height() >= kReleaseOffThreadPixels)
        window.RunOffThread([&] { TBitmap released = std::move(bitmap); }, WhileWorking::HoldUserInput);
    else
        bitmap = TBitmap();
}

// The next checked file, decoded on a thread of its own while the current page is
// handed over. Only one decode is ahead at a time.
class DecodeAhead {
public:
    DecodeAhead(PrintRunWindow& window, const TiffDecode& decode) : window_(window), decode_(decode) {}
    // The future's destructor waits for a decode still running: on the way out of a
    // run that failed meanwhile.
    ~DecodeAhead() = default;
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Starts decoding the first checked entry after `index`, below `count` and within
    // the list as it is now. Nothing of the window's list errors reaches the run from
    // here, and a decode that cannot be started is simply not made.
    void StartAfter(int index, int count) noexcept
    {
        try {
            const int end = std::min(count, window_.EntryCount());
            for (int next = index + 1; next < end; ++next) {
                if (!window_.Checked(next))
                    continue;
                Drop();
                result_ = std::make_unique<Result>(Result{next, window_.Entry(next), TBitmap(), false});
                Result& result = *result_;
                work_ = std::async(std::launch::async, [&result, decode = decode_] {
                    // Its memory probe sees the current page's bitmap in use: both must fit.
                    decode(result.fileName, result.bitmap);
                    result.decoded = true;
                });
                return;
            }
        } catch (...) {
            work_ = {};
            result_.reset();
        }
    }

    // The bitmap decoded ahead for the entry at index holding fileName, moved into
    // bitmap; false when there is none (another entry, another file, or its decode
    // failed): the caller decodes the file itself. A decode ahead is over afterwards.
    bool Take(int index, const std::string& fileName, TBitmap& bitmap)
    {
        if (!result_)
            return false;
        Wait();
        const bool usable = result_->decoded && result_->index == index && result_->fileName == fileName;
        if (usable)
            bitmap = std::move(result_->bitmap);
        else
            Release(window_, result_->bitmap);
        result_.reset();
        return usable;
    }

    // Waits for a decode still running and drops what it made.
    void Drop()
    {
        if (!result_)
            return;
        Wait();
        Release(window_, result_->bitmap);
        result_.reset();
    }

private:
    struct Result {
        int index;
        std::string fileName;
        TBitmap bitmap;
        bool decoded;
    };

    void Wait()
    {
        if (!work_.valid())
            return;
        window_.RunOffThread([this] { work_.wait(); }, WhileWorking::HoldUserInput);
        try {
            work_.get();
        } catch (...) {
            // Reported, if at all, when the file's turn comes and it is decoded again.
        }
    }

    PrintRunWindow& window_;
    const TiffDecode& decode_;
    std::unique_ptr<Result> result_;
    std::future<void> work_;  // declared last: destroyed, and so waited for, first
};

void PrintFile(PrintRunWindow& window, Printer& printer, int index, int count, const TiffDecode& decode,
               DecodeAhead& ahead)
{
    const std::string fileName = window.Entry(index);
    TBitmap bitmap;
    // Before the printer is touched.
    if (!ahead.Take(index, fileName, bitmap))
        window.RunOffThread([&] { decode(fileName, bitmap); }, WhileWorking::HoldUserInput);
    SelectPrinterByName(printer, window.PrinterLine());
    printer.BeginDoc();
    try {
        if (window.FitToPage()) {
            const Rect rect = ComputePrintRect(bitmap, printer, window.CenterImages());
            DrawBitmapStretched(printer.Canvas(), rect, bitmap);
        } else {
            CopyBitmapUnscaled(printer.Canvas(), bitmap);
        }
        ahead.StartAfter(index, count);
        printer.EndDoc();
    } catch (...) {
        // A document that failed half way is dropped, so that the printer is free
        // for the next file and the next run.
        if (printer.Printing())
            printer.Abort();
        throw;
    }
    Release(window, bitmap);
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
    PrintCheckedFiles(window, printer, [](const std::string& fileName, TBitmap& bitmap) {
        LoadTiffBitmap(fileName, bitmap);
    });
}

void PrintCheckedFiles(PrintRunWindow& window, Printer& printer, const TiffDecode& decode)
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
    DecodeAhead ahead(window, decode);
    try {
        for (int i = 0; i < count; ++i) {
            if (!window.Checked(i))
                continue;
            auto advance = [&] {
                window.SetProgress(window.Progress() + step);
                window.ProcessEvents();
            };
            try {
                PrintFile(window, printer, i, count, decode, ahead);
            } catch (...) {
                advance();
                throw;
            }
            advance();
        }
    } catch (...) {
        // A decode still running ahead is waited for with the window alive, not by the
        // destructor; the run's own error is the one passed on.
        try {
            ahead.Drop();
        } catch (...) {
        }
        throw;
    }
    ahead.Drop();  // for an entry unchecked or removed meanwhile
}
