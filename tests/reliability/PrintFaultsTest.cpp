// A print system that fails under a running batch: the real print run and the real
// printer object against a private cupsd whose scheduler stops, whose queue refuses or
// holds jobs, or whose printer goes away. Jobs accepted before the fault stay intact,
// the run ends in bounded time with a message that says what failed, and no job is
// lost without a word.
#include "Bounded.h"
#include "CupsPrinterInternals.h"
#include "Exception.h"
#include "InPlaceTestRunner.h"
#include "JobTempFolder.h"
#include "PrivateCups.h"
#include "ListWindow.h"
#include "TestFiles.h"
#include "TiffFixtures.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool WholePdf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A queue's job control language (PJL) may wrap the PDF: its header comes first,
    // its trailer last.
    const std::size_t start = text.find("%PDF-");
    return start != std::string::npos && start < 1024 &&
           text.find("%%EOF", text.size() > 128 ? text.size() - 128 : 0) != std::string::npos;
}

enum class Fault { None, StopScheduler, Reject, Disable, DeleteQueue, FullTempFolder };
enum class When {
    BeforeRun,           // after the printer list was read and the printer chosen
    AfterFirstFile,      // between the first and the second file
    WhileSendingSecond,  // while the second file's job is being handed to CUPS
};

struct PrintFault {
    std::string name;
    Fault fault;
    When when;
    // The message the run ends with; nothing: the run succeeds.
    std::optional<std::string> message;
    int documents;                   // whole documents in the scheduler's spool afterwards
    std::set<int> jobStates;         // IPP states of the jobs (when the scheduler still runs)
};

void PrintTo(const PrintFault& fault, std::ostream* out)
{
    *out << fault.name;
}

constexpr const char* kQueue = "Generic-PDF";
constexpr int kPending = 3;
constexpr int kCompleted = 9;

class PrintFaults : public ::testing::TestWithParam<PrintFault> {
protected:
    PrintFaults() { cups_.AddTestQueues("Office-A4"); }
    ~PrintFaults() override
    {
        if (mounted_)
            umount2(temp_.Path().c_str(), MNT_DETACH);
    }

    // A file system of one page over the temp folder: a page's job file fills it.
    bool MountFullTempFolder()
    {
        mounted_ = mount("tmpfs", temp_.Path().c_str(), "tmpfs", 0, "size=4k") == 0;
        return mounted_;
    }

    // count files of width x height; noise makes a document larger than one chunk
    // of the upload.
    std::vector<std::string> Files(int count, std::uint32_t width, std::uint32_t height)
    {
        std::vector<std::string> files;
        std::uint32_t seed = 12345;
        for (int i = 0; i < count; ++i) {
            std::vector<std::uint32_t> pixels(std::size_t(width) * height);
            for (auto& p : pixels) {
                seed = seed * 1103515245u + 12345u;
                p = 0xFF000000u | (seed >> 8);
            }
            const fs::path path = folder_ / ("file" + std::to_string(i) + ".tif");
            WriteRgbTiff(path, width, height, pixels);
            files.push_back(path.string());
        }
        return files;
    }

    // Whole documents the scheduler received (its spool keeps them).
    int SpooledDocuments() const
    {
        int whole = 0;
        for (const auto& entry : fs::directory_iterator(cups_.Folder() / "spool"))
            if (entry.path().filename().string().rfind('d', 0) == 0)
                whole += WholePdf(entry.path()) ? 1 : 0;
        return whole;
    }

    // The states of all jobs, once they equal `expected` or after a bound of 30 s.
    std::set<int> SettledStates(const std::set<int>& expected)
    {
        std::set<int> states;
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            states.clear();
            for (const auto& job : cups_.Jobs())
                states.insert(job.state);
            if (states == expected || std::chrono::steady_clock::now() > giveUp)
                return states;
            std::this_thread::sleep_for(50ms);
        }
    }

    void Apply(Fault fault)
    {
        faultAt_ = std::chrono::steady_clock::now();
        switch (fault) {
        case Fault::None:
            break;
        case Fault::StopScheduler:
            cups_.Stop();
            break;
        case Fault::Reject:
            cups_.Reject(kQueue);
            break;
        case Fault::Disable:
            cups_.Disable(kQueue);
            break;
        case Fault::DeleteQueue:
            cups_.DeleteQueue(kQueue);
            break;
        case Fault::FullTempFolder:
            break;  // mounted before the run
        }
    }

    TempFolder folder_;
    PrivateCups cups_;
    JobTempFolder temp_{folder_.Path()};
    std::chrono::steady_clock::time_point faultAt_;
    bool mounted_ = false;
};

TEST_P(PrintFaults, RunEndsInTimeAndSaysWhatFailed)
{
    const PrintFault& row = GetParam();
    if (row.fault == Fault::FullTempFolder && !MountFullTempFolder())
        GTEST_SKIP() << "mounting a small file system needs root with CAP_SYS_ADMIN";
    InPlaceTestRunner inPlace;
    CupsPrinter printer(inPlace);
    // As at start: the list is read and the default printer selected.
    ASSERT_EQ(printer.Printers().size(), 2u);
    printer.PrinterIndex();

    ListWindow window;
    window.printerLine = kQueue;
    // Noise of 600 x 600 makes a document of about 1 MB: several chunks to upload.
    window.SetFiles(row.when == When::WhileSendingSecond ? Files(3, 600, 600) : Files(3, 64, 48));
    int filesDone = 0;
    bool applied = false;
    switch (row.when) {
    case When::BeforeRun:
        Apply(row.fault);
        break;
    case When::AfterFirstFile:
        window.onEvents = [&](int done) {
            if (done != 1)
                return;
            // The first job printed, so that what the fault does to it is always the same.
            ASSERT_EQ(SettledStates({kCompleted}), std::set<int>{kCompleted});
            Apply(row.fault);
        };
        break;
    case When::WhileSendingSecond:
        window.onEvents = [&](int done) { filesDone = done; };
        CupsPrinterInternals::SetUploadWatcher(printer, [&] {
            if (filesDone == 1 && !applied) {
                applied = true;
                Apply(row.fault);
            }
        });
        break;
    }

    faultAt_ = std::chrono::steady_clock::now();
    const auto error = RunError(window, printer);
    const auto afterFault = std::chrono::steady_clock::now() - faultAt_;

    EXPECT_EQ(error, row.message);
    EXPECT_LT(afterFault, 20s) << "the run must end within a bound after the fault";
    EXPECT_EQ(window.Progress(), 100);
    EXPECT_FALSE(printer.Printing()) << "no document may stay open";
    EXPECT_EQ(temp_.TempFiles(), std::vector<std::string>{}) << "no temp file may stay behind";
    EXPECT_EQ(SpooledDocuments(), row.documents);
    if (cups_.Running()) {
        EXPECT_EQ(SettledStates(row.jobStates), row.jobStates);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintFaults,
    ::testing::Values(
        PrintFault{"no_fault", Fault::None, When::BeforeRun, std::nullopt, 3, {kCompleted}},
        // The message the printer object gives for an unreachable scheduler everywhere.
        PrintFault{"scheduler_stopped_between_files", Fault::StopScheduler, When::AfterFirstFile,
                   "Systemfehler.  Code: 1282.\nDer Rechner ist nicht aktiv", 1, {}},
        // The connection breaks off under the upload; libcups reports it as internal error.
        PrintFault{"scheduler_stopped_while_sending", Fault::StopScheduler, When::WhileSendingSecond,
                   "Systemfehler.  Code: 1280.\nBroken pipe", 1, {}},
        PrintFault{"queue_rejecting_from_the_start", Fault::Reject, When::BeforeRun,
                   "Destination \"Generic-PDF\" is not accepting jobs.", 0, {}},
        PrintFault{"queue_rejecting_after_the_first_file", Fault::Reject, When::AfterFirstFile,
                   "Destination \"Generic-PDF\" is not accepting jobs.", 1, {kCompleted}},
        // A stopped queue still takes jobs and holds them: no error, and CUPS shows them
        // as pending.
        PrintFault{"queue_disabled_from_the_start", Fault::Disable, When::BeforeRun, std::nullopt, 3, {kPending}},
        PrintFault{"queue_disabled_after_the_first_file", Fault::Disable, When::AfterFirstFile, std::nullopt, 3,
                   {kPending, kCompleted}},
        // Still selected by name from the list read at start; asking the queue for its
        // resolution fails first.
        PrintFault{"printer_deleted_before_the_run", Fault::DeleteQueue, When::BeforeRun,
                   "Ausgewählter Drucker ist ungültig", 0, {}},
        // Its resolution is known from the first file: the job is refused by CUPS. Deleting
        // a queue makes CUPS forget its jobs, the printed first one included.
        PrintFault{"printer_deleted_after_the_first_file", Fault::DeleteQueue, When::AfterFirstFile,
                   "The printer or class does not exist.", 0, {}},
        // The page cannot be written: the system's error in its German wording.
        PrintFault{"temp_folder_full", Fault::FullTempFolder, When::BeforeRun,
                   "Systemfehler.  Code: 28.\nAuf dem Gerät ist kein Speicherplatz mehr verfügbar", 0, {}}),
    [](const ::testing::TestParamInfo<PrintFault>& info) { return info.param.name; });

}  // namespace
