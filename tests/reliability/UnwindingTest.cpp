// Destructors that run while an error unwinds the stack: none may throw, since that
// ends the program through std::terminate. A job that fails after CUPS created it is
// cancelled, while the error unwinds, over a connection of its own; here memory runs
// out meanwhile, and the scheduler is gone or has forgotten the job.
#include "AllocationFaults.h"
#include "CupsPrinterInternals.h"
#include "Exception.h"
#include "FailureOf.h"
#include "InPlaceTestRunner.h"
#include "NoiseBitmap.h"
#include "JobTempFolder.h"
#include "PrivateCups.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {


enum class Fault { StopScheduler, DeleteQueue };

struct BrokenUpload {
    std::string name;
    Fault fault;  // made between two pieces of the upload, when the job exists
    std::string message;
    bool cancelNeedsMemory;  // the cancel asks for memory on its way
};

void PrintTo(const BrokenUpload& row, std::ostream* out)
{
    *out << row.name;
}

class Unwinding : public ::testing::TestWithParam<BrokenUpload> {};

TEST_P(Unwinding, SubmissionFailingAfterTheJobWasCreatedEndsInItsOwnMessage)
{
    const BrokenUpload& row = GetParam();
    TempFolder folder;
    PrivateCups cups;
    const JobTempFolder temp(folder.Path());
    // A name as printer setups make them, longer than a string keeps without memory
    // of its own.
    const std::string queue = "Brother_HL_L2350DW_series";
    cups.AddQueue(queue, PrivateCups::Model::Letter600dpi);
    cups.SetDefault(queue);

    InPlaceTestRunner inPlace;
    CupsPrinter printer(inPlace);
    const TBitmap bitmap = NoiseBitmap(600, 600);
    printer.BeginDoc();
    printer.Canvas().CopyUnscaled(Rect{0, 0, 600, 600}, bitmap, Rect{0, 0, 600, 600});
    bool faulted = false;
    CupsPrinterInternals::SetUploadWatcher(printer, [&] {
        if (faulted)
            return;
        faulted = true;
        if (row.fault == Fault::StopScheduler)
            cups.Stop();
        else
            cups.DeleteQueue(queue);
    });

    std::optional<std::string> failure;
    const int refusedBefore = FailAllocationsWhileUnwinding::Refused();
    {
        const FailAllocationsWhileUnwinding lowMemory;
        failure = FailureOf([&] { printer.EndDoc(); });
    }
    EXPECT_TRUE(faulted);
    EXPECT_EQ(failure, row.message);
    if (row.cancelNeedsMemory) {
        EXPECT_GT(FailAllocationsWhileUnwinding::Refused(), refusedBefore);
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(fs::is_empty(folder / "tmp")) << "the temp file goes on this path too";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Unwinding,
    ::testing::Values(
        // The cancel cannot connect either; libcups' reason for it ("Host is down")
        // is short enough to need no memory.
        BrokenUpload{"scheduler_stopped", Fault::StopScheduler, "Systemfehler.  Code: 1280.\nBroken pipe", false},
        // Deleting the queue takes its jobs with it. The cancel connects and needs
        // memory to look the destination up by its long name.
        BrokenUpload{"queue_deleted", Fault::DeleteQueue, "Job #1 does not exist.", true}),
    [](const ::testing::TestParamInfo<BrokenUpload>& info) { return info.param.name; });

}  // namespace
