#include "JobHandOver.h"

#include "JobSubmission.h"
#include "LoginPrompt.h"

int HandOverJob(OpenDocument& document, WorkRunner& runner, const std::function<void()>& betweenPieces)
{
    const bool printReady = IsPrintReady(document.options);
    // Read here, on the calling thread: the work runs on another.
    const CupsClientSettings client = ThisThreadsCupsSettings();
    int jobId = 0;
    runner.Run(
        [&] {
            // Sent or not, the file's name goes here, off the window's thread; its blocks
            // are freed after, where nothing waits for it.
            struct Removal {
                PrintDocument& page;
                WorkRunner& runner;
                ~Removal() { page.RemoveFileLater(runner); }
            } removal{document.pdf, runner};
            AskLoginsThrough(runner, client);
            jobId = SubmitPdfJob(document.destination, document.pdf.Finish(), document.options, printReady, betweenPieces);
        },
        WhileWorking::HandleAllEvents);
    return jobId;
}
