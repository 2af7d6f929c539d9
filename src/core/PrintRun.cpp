#include "PrintRun.h"

#include "PageAhead.h"
#include "PageChoices.h"
#include "PagePlacement.h"
#include "ReleaseBitmap.h"
#include "TextCompare.h"
#include "TiffLoader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Runs step; should it fail while work made ahead and no longer wanted still runs, that
// work is waited for and step run once more: what failed may have been the memory that
// work still held.
template <typename Step>
void RetriedOnceAbandonedWorkEnded(PageAhead& ahead, const Step& step)
{
    try {
        step();
    } catch (...) {
        if (!ahead.WaitForAbandoned())
            throw;
        step();
    }
}

// Runs step; should it fail, the document it left open is dropped, so that the printer
// is free for the next file and the next run, and the failure passed on.
template <typename Step>
void AbortedOnFailure(Printer& printer, const Step& step)
{
    try {
        step();
    } catch (...) {
        if (printer.Printing())
            printer.Abort();
        throw;
    }
}

// Restores the cursor and fills the bar however the run ends.
class RunEnd {
public:
    explicit RunEnd(PrintRunProgress& progress) : progress_(progress) { progress_.SetBusy(true); }
    // Also runs while the run's error unwinds the stack, where anything thrown would
    // end the program: a window that cannot give back its cursor (out of memory, say)
    // still fills its bar, and the run's own error is the one shown.
    ~RunEnd()
    {
        try {
            progress_.SetBusy(false);
        } catch (...) {
        }
        try {
            progress_.SetProgress(progress_.ProgressMax());
        } catch (...) {
        }
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    PrintRunProgress& progress_;
};

// Tells the ledger the run's checked entries as it begins, and that it has ended
// however it ends.
class RunRecord {
public:
    // checked: the entries checked as the run begins, with their paths.
    RunRecord(BatchLedger* ledger, const std::vector<std::pair<int, std::string>>& checked) : ledger_(ledger)
    {
        if (ledger_)
            ledger_->BeginRun(checked);
    }
    ~RunRecord()
    {
        if (ledger_)
            ledger_->EndRun();
    }
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    void Sent(int entry, const std::string& path, int jobId) const
    {
        if (ledger_)
            ledger_->Sent(entry, path, jobId);
    }

private:
    BatchLedger* ledger_;
};

// The run's wait for room at the print system: shown on the window while it lasts,
// ended at once by a stop.
class RoomForNextJob final : public JobRoomWait {
public:
    explicit RoomForNextJob(PrintRunProgress& progress) : progress_(progress) {}

    void Waiting(bool waiting) override { progress_.ShowWaitingForRoom(waiting); }
    void Pause() override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        woken_.wait_for(lock, std::chrono::seconds(1), [this] { return givenUp_; });
    }
    bool GivenUp() const override
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return givenUp_;
    }
    // On the window's thread, at the user's stop: a pause under way ends now.
    void GiveUp()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            givenUp_ = true;
        }
        woken_.notify_all();
    }

private:
    PrintRunProgress& progress_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool givenUp_ = false;
};

// One run over the first `count` entries of the list: each checked file printed at its
// turn, the next one decoded ahead meanwhile.
class CheckedFilesRun {
public:
    CheckedFilesRun(const PrintRunWindow& window, Printer& printer, WorkRunner& runner, const TiffDecode& decode,
                    int count)
        : choices_(window.choices), events_(window.events), printer_(printer), selection_(printer), runner_(runner),
          decode_(decode), ahead_(runner, decode), room_(window.progress), count_(count)
    {
        // A stop gives up what is made ahead at once, even while a job is handed over,
        // and ends a wait for room at the print system.
        events_.SetStopHandler([this] {
            ahead_.GiveUp();
            room_.GiveUp();
        });
    }
    ~CheckedFilesRun() { events_.SetStopHandler({}); }
    CheckedFilesRun(const CheckedFilesRun&) = delete;
    CheckedFilesRun& operator=(const CheckedFilesRun&) = delete;

    // Prints the entry at index; false when the run was stopped before its page was
    // drawn (a stop handled while its decode ahead was waited for) or while its job
    // waited for room at the print system: nothing of it is sent then.
    // fileName: the entry's path as it is now.
    bool PrintFile(int index, const std::string& fileName)
    {
        TBitmap bitmap;
        std::unique_ptr<PreparedDocument> drawn;
        PageChoices drawnFor;
        // Before the printer is touched.
        const bool decoded = ahead_.Take(index, fileName, bitmap, drawn, drawnFor) && !drawn;
        if (events_.StopRequested()) {
            drawn.reset();
            ReleaseBitmap(runner_, bitmap);
            return false;
        }
        if (drawn) {
            const PageChoices now = ReadPageChoices(choices_);
            if (now == drawnFor) {
                selection_.Select(now.printerLine);
                if (printer_.BeginPrepared(std::move(drawn)))
                    return SendOpenDocument(index);
            }
            // Dropped: the page is made anew, its bitmap having gone with the drawing.
            drawn.reset();
        }
        if (!decoded) {
            RetriedOnceAbandonedWorkEnded(ahead_, [&] {
                runner_.Run([&] { decode_(fileName, bitmap); }, WhileWorking::HoldUserInput);
            });
        }
        selection_.Select(choices_.PrinterLine());
        RetriedOnceAbandonedWorkEnded(ahead_, [&] { DrawAtTurn(bitmap); });
        const bool sent = SendOpenDocument(index);
        ReleaseBitmap(runner_, bitmap);
        return sent;
    }

private:
    // Opens a document and draws the bitmap into it; a document that failed half way
    // is dropped.
    void DrawAtTurn(const TBitmap& bitmap)
    {
        printer_.BeginDoc();
        AbortedOnFailure(printer_, [&] {
            PutOnPage(printer_.Canvas(), bitmap, choices_.Layout(), printer_.PageWidth(), printer_.PageHeight());
        });
    }

    // The next checked file is decoded, and drawn, meanwhile, unless the user asked to
    // stop: input held while this page was drawn (an Escape) is handled first. A print
    // system without room for the job is waited for; false when a stop ended that wait.
    bool SendOpenDocument(int index)
    {
        bool sent = false;
        AbortedOnFailure(printer_, [&] {
            events_.HandleWaitingInput();
            if (!events_.StopRequested())
                ahead_.StartAfter(choices_, index, count_, &printer_);
            sent = printer_.EndDocWhenRoom(room_);
        });
        return sent;
    }

    PrintRunChoices& choices_;
    EventPump& events_;
    Printer& printer_;
    RunPrinterSelection selection_;
    WorkRunner& runner_;
    const TiffDecode& decode_;
    // Whatever is still made ahead when the run ends, however it ends, is given up.
    PageAhead ahead_;
    RoomForNextJob room_;
    const int count_;
};

}  // namespace

int ProgressStep(int maximum, int checkedCount)
{
    return checkedCount > 0 ? static_cast<int>(static_cast<double>(maximum) / checkedCount) : 0;
}

std::string RunStoppedMessage(const PrintRunOutcome& outcome)
{
    return "Druckvorgang abgebrochen. " + std::to_string(outcome.sent) + " von " + std::to_string(outcome.checked)
        + (outcome.checked == 1 ? " Datei " : " Dateien ") + (outcome.sent == 1 ? "wurde" : "wurden")
        + " an den Drucker gesendet.";
}

namespace {

// The place of the first printer named line ignoring case; -1 when none is.
int ListedPrinter(Printer& printer, const std::string& line)
{
    const auto& names = printer.Printers();
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&](const std::string& name) { return EqualIgnoringCase(name, line); });
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

}  // namespace

void RunPrinterSelection::Select(const std::string& line)
{
    const int listed = ListedPrinter(printer_, line);
    if (listed >= 0) {
        printer_.SetPrinterIndex(listed);
        return;
    }
    if (defaultFor_ == line && defaultIndex_ >= 0) {
        printer_.SetPrinterIndex(defaultIndex_);
        return;
    }
    printer_.SetPrinterIndex(-1);
    defaultFor_ = line;
    defaultIndex_ = printer_.PrinterIndex();
}

PrintRunOutcome PrintCheckedFiles(const PrintRunWindow& window, Printer& printer, WorkRunner& runner,
                                  BatchLedger* ledger)
{
    return PrintCheckedFiles(
        window, printer, runner,
        [](const std::string& fileName, TBitmap& bitmap) { LoadTiffBitmap(fileName, bitmap); }, ledger);
}

PrintRunOutcome PrintCheckedFiles(const PrintRunWindow& window, Printer& printer, WorkRunner& runner,
                                  const TiffDecode& decode, BatchLedger* ledger)
{
    PrintRunProgress& progress = window.progress;
    progress.SetProgress(0);
    // Fails at once when there is no usable printer, before anything is decoded.
    printer.PageWidth();
    printer.PageHeight();

    const int count = window.choices.EntryCount();
    std::vector<std::pair<int, std::string>> checked;
    for (int i = 0; i < count; ++i)
        if (window.choices.Checked(i))
            checked.emplace_back(i, ledger ? window.choices.Entry(i) : std::string());
    const int step = ProgressStep(progress.ProgressMax(), static_cast<int>(checked.size()));
    const RunRecord record(ledger, checked);

    PrintRunOutcome outcome;
    outcome.checked = static_cast<int>(checked.size());
    RunEnd end(progress);
    CheckedFilesRun run(window, printer, runner, decode, count);
    for (int i = 0; i < count; ++i) {
        if (!window.choices.Checked(i))
            continue;
        if (window.events.StopRequested()) {
            // What was made ahead goes with the run, its file with it.
            outcome.stopped = true;
            break;
        }
        auto advance = [&] {
            progress.SetProgress(progress.Progress() + step);
            window.events.ProcessEvents();
        };
        bool sent = false;
        std::string fileName;
        try {
            fileName = window.choices.Entry(i);
            sent = run.PrintFile(i, fileName);
        } catch (...) {
            advance();
            throw;
        }
        if (!sent) {
            outcome.stopped = true;
            break;
        }
        record.Sent(i, fileName, printer.LastJobId());
        ++outcome.sent;
        advance();
    }
    return outcome;
}
