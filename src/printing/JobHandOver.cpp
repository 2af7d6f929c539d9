#include "JobHandOver.h"

#include "JobSubmission.h"
#include "LoginPrompt.h"

namespace {

// Removes the document's file at the end of a piece of work off the window's thread,
// unless it is kept to be sent again; its blocks are freed after, where nothing waits
// for them.
class FileRemoval {
public:
    FileRemoval(PrintDocument& page, WorkRunner& runner) : page_(page), runner_(runner) {}
    ~FileRemoval()
    {
        if (!kept_)
            page_.RemoveFileLater(runner_);
    }
    FileRemoval(const FileRemoval&) = delete;
    FileRemoval& operator=(const FileRemoval&) = delete;
    void Keep() { kept_ = true; }

private:
    PrintDocument& page_;
    WorkRunner& runner_;
    bool kept_ = false;
};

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

int HandOverJob(OpenDocument& document, WorkRunner& runner, const std::function<void()>& betweenPieces,
                JobRoomWait* room)
{
    const bool printReady = IsPrintReady(document.options);
    // Read here, on the calling thread: the work runs on another.
    const CupsClientSettings client = ThisThreadsCupsSettings();
    ShownWait shown(room);
    for (;;) {
        // Whether the scheduler had no room, and whether the run gave up waiting for it,
        // as the work saw it: a stop may come on the window's thread at any moment.
        bool noRoom = false;
        bool givenUp = false;
        int jobId = 0;
        runner.Run(
            [&] {
                // Sent or not, the file's name goes here, off the window's thread; it is
                // kept only to be sent again once the scheduler has room.
                FileRemoval removal(document.pdf, runner);
                AskLoginsThrough(runner, client);
                try {
                    jobId = SubmitPdfJob(document.destination, document.pdf.Finish(), document.options, printReady,
                                         betweenPieces);
                } catch (const NoRoomForJob&) {
                    if (!room)
                        throw;
                    noRoom = true;
                    givenUp = room->GivenUp();
                    if (!givenUp)
                        removal.Keep();
                }
            },
            WhileWorking::HandleAllEvents);
        if (!noRoom)
            return jobId;
        if (givenUp)
            return 0;
        shown.Begin();
        // About a second before the scheduler is asked again; a stop ends it at once.
        runner.Run(
            [&] {
                FileRemoval removal(document.pdf, runner);
                room->Pause();
                givenUp = room->GivenUp();
                if (!givenUp)
                    removal.Keep();
            },
            WhileWorking::HandleAllEvents);
        if (givenUp)
            return 0;
    }
}
