#include "JobHandOver.h"

#include "JobSubmission.h"
#include "LoginPrompt.h"

void HandOverJob(OpenDocument& document, WorkRunner& runner, const std::function<void()>& betweenPieces)
{
    const bool printReady = IsPrintReady(document.options);
    // Read here, on the calling thread: the work runs on another.
    const CupsClientSettings client = ThisThreadsCupsSettings();
    runner.Run(
        [&] {
            // Sent or not, the file goes here, off the window's thread.
            struct Removal {
                PrintDocument& page;
                ~Removal() { page.RemoveFile(); }
            } removal{document.page};
            AskLoginsThrough(runner, client);
            SubmitPdfJob(document.destination, document.page.Finish(), document.options, printReady, betweenPieces);
        },
        WhileWorking::HandleAllEvents);
}
