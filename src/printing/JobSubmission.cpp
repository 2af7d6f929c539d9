#include "JobSubmission.h"

#include "CupsConnection.h"
#include "CupsDestination.h"
#include "CupsErrors.h"
#include "CupsOptions.h"
#include "Exception.h"
#include "PrintReadyQueue.h"
#include "SchedulerRoom.h"
#include "StdioFile.h"
#include "SystemMessage.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kChunkSize = 256 * 1024;

// A job the scheduler did not create: refused for want of room, or for good. Asking
// which it was replaces libcups' last error, so the refusal's own is kept first.
[[noreturn]] void ThrowRefusal(http_t* http, const cups_dest_t* dest)
{
    const ipp_status_t status = cupsLastError();
    const std::string message = cupsLastErrorString();
    if (RefusedForWantOfRoom(http, dest, status))
        throw NoRoomForJob(message);
    throw CupsFailure(status, message);
}

// Cancels the job unless it was completed, over a connection of its own: the
// upload's connection may be in the middle of a request.
class JobGuard {
public:
    JobGuard(const std::string& destination, int jobId) : destination_(destination), jobId_(jobId) {}
    // Runs while the submission's error unwinds the stack, where anything thrown ends
    // the program: a cancel that cannot be made (no memory left for the destination's
    // name, say) is given up, and the error on its way out is the one reported.
    ~JobGuard()
    {
        if (committed_)
            return;
        try {
            CupsConnection connection;
            CupsDestination dest(connection, destination_);
            if (dest)
                cupsCancelDestJob(connection.Get(), dest.Get(), jobId_);
        } catch (...) {
            // The job stays with the scheduler, which has its document only in part.
        }
    }
    JobGuard(const JobGuard&) = delete;
    JobGuard& operator=(const JobGuard&) = delete;
    void Commit() { committed_ = true; }

private:
    std::string destination_;
    int jobId_;
    bool committed_ = false;
};

}  // namespace

int SubmitPdfJob(const std::string& destination, const std::string& path, const JobOptionList& options,
                 bool printReady, const std::function<void()>& betweenPieces)
{
    StdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw Exception(SystemMessage(errno));

    CupsConnection connection;
    if (!connection)  // the scheduler is gone: the same text as for the default printer
        throw SchedulerUnreachable(connection);
    CupsDestination dest(connection, destination);
    if (!dest || !dest.Info())
        throw LastCupsFailure();

    // A page of ours is printed as CUPS prints an image with lp: one to a sheet, with no
    // frame. A queue's number-up and page-border defaults must not shrink or frame it
    // when the job passes pdftopdf.
    JobOptionList jobOptions = options;
    for (const auto& [name, value] : {std::pair{"number-up", "1"}, std::pair{"page-border", "none"}})
        if (!SetsOption(options, name))
            jobOptions.emplace_back(name, value);
    const CupsOptions cupsOptions(jobOptions);
    int jobId = 0;
    const ipp_status_t created = cupsCreateDestJob(connection.Get(), dest.Get(), dest.Info(), &jobId, "",
                                                   cupsOptions.Count(), cupsOptions.Get());
    if (created > IPP_STATUS_OK_CONFLICTING || jobId <= 0)
        ThrowRefusal(connection.Get(), dest.Get());
    JobGuard guard(destination, jobId);

    // A print-ready document skips CUPS' pdftopdf, which would copy the whole image
    // once more; the queue's driver filters and the backend get it as they would get
    // pdftopdf's output, the job control language its PPD asks for included. That is
    // written around the file as it goes out, in the same document: the file itself is
    // not copied.
    const std::optional<JobControl> control =
        printReady ? PrintReadyControl(connection.Get(), dest.Get(), dest.Info(), jobId, cupsUser(), "", options)
                   : std::nullopt;
    const char* format = control ? kPrintReadyPdf : CUPS_FORMAT_PDF;
    if (cupsStartDestDocument(connection.Get(), dest.Get(), dest.Info(), jobId, nullptr, format, 0, nullptr, 1) !=
        HTTP_STATUS_CONTINUE)
        throw LastCupsFailure();
    const auto write = [&](const char* data, std::size_t size) {
        return size == 0 || cupsWriteRequestData(connection.Get(), data, size) == HTTP_STATUS_CONTINUE;
    };
    bool sent = !control || write(control->header.data(), control->header.size());
    std::vector<char> buffer(kChunkSize);
    while (sent) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        sent = write(buffer.data(), got);
        if (got < buffer.size())
            break;
        if (betweenPieces)
            betweenPieces();
    }
    const bool readFailed = std::ferror(file.get()) != 0;
    if (sent && !readFailed && control)
        sent = write(control->trailer.data(), control->trailer.size());
    // Finishing also reads the scheduler's answer; after a failed write it reports why.
    const ipp_status_t finished = cupsFinishDestDocument(connection.Get(), dest.Get(), dest.Info());
    if (readFailed)
        throw Exception(SystemMessage(EIO));
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING)
        throw LastCupsFailure();
    guard.Commit();
    return jobId;
}
