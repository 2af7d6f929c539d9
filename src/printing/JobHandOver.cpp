#include "JobHandOver.h"

#include "JobSubmission.h"
#include "LoginPrompt.h"

namespace {

// Runs step off the window's thread through runner, every event handled meanwhile. The
// document's file goes at the end of it, on that thread, on every path out of it,
// unless step returns true: the file is kept to be sent again once the scheduler has
// room.
void RunRemovingFileUnlessKept(PrintDocument& document, WorkRunner& runner, const std::function<bool()>& step)
{
    runner.Run(
        [&] {
            bool keep = false;
            try {
                keep = step();
            } catch (...) {
                document.RemoveFile(runner);
                throw;
            }
            if (!keep)
                document.RemoveFile(runner);
        },
        WhileWorking::HandleAllEvents);
}

// Tells room that its wait is over, on every path out of the hand-over, once it began.
class ShownWait {
public:
    explicit ShownWait(JobRoomWait* room) : room_(room) {}
    // Runs while a refusal's error unwinds the stack too: a window that cannot show the
    // end of the wait keeps the refusal as the error reported.
    ~ShownWait()
    {
        if (!shown_)
            return;
        try {
            room_->Waiting(false);
        } catch (...) {
        }
    }
    ShownWait(const ShownWait&) = delete;
    ShownWait& operator=(const ShownWait&) = delete;
    void Begin()
    {
        if (shown_)
            return;
        room_->Waiting(true);
        shown_ = true;
    }

private:
    JobRoomWait* room_;
    bool shown_ = false;
};

}  // namespace

int HandOverJob(PrintDocument& document, WorkRunner& runner, const std::function<void()>& betweenPieces,
                JobRoomWait* room)
{
    const bool printReady = IsPrintReady(document.Setup().options);
    // Read here, on the calling thread: the work runs on another.
    const CupsClientSettings client = ThisThreadsCupsSettings();
    ShownWait shown(room);
    for (;;) {
        // Whether the scheduler had no room, and whether the run gave up waiting for it,
        // as the work saw it: a stop may come on the window's thread at any moment.
        bool noRoom = false;
        bool givenUp = false;
        int jobId = 0;
        // Sent or not, the file's name goes there, off the window's thread; it is kept
        // only to be sent again once the scheduler has room.
        RunRemovingFileUnlessKept(document, runner, [&] {
            AskLoginsThrough(runner, client);
            try {
                jobId = SubmitPdfJob(document.Setup().destination, document.Finish(), document.Setup().options,
                                     printReady, betweenPieces);
            } catch (const NoRoomForJob&) {
                if (!room)
                    throw;
                noRoom = true;
                givenUp = room->GivenUp();
                return !givenUp;
            }
            return false;
        });
        if (!noRoom)
            return jobId;
        if (givenUp)
            return 0;
        shown.Begin();
        // About a second before the scheduler is asked again; a stop ends it at once.
        RunRemovingFileUnlessKept(document, runner, [&] {
            room->Pause();
            givenUp = room->GivenUp();
            return !givenUp;
        });
        if (givenUp)
            return 0;
    }
}
