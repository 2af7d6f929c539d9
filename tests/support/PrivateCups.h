#pragma once
// A private print system for tests: a cupsd of its own under a temp folder, with its
// configuration, socket, logs and spool all inside that folder. The machine's own CUPS
// is never contacted: while the object lives, CUPS_SERVER points at the private socket
// (LPDEST and PRINTER are unset), so libcups and Qt in this process, and every program
// started from it, talk to the private scheduler only.
//
//   PrivateCups cups;                                   // scheduler running, no queues
//   cups.AddQueue("Generic-PDF", PrivateCups::Model::Letter600dpi);
//   cups.AddQueue("Office-A4", PrivateCups::Model::A4300dpi);
//   cups.SetDefault("Generic-PDF");                     // or all three: AddTestQueues("Generic-PDF")
//   ... print ...
//   auto jobs = cups.Jobs();                            // read back what arrived
//
// With Listen::SocketAndLoopback the scheduler also listens on 127.0.0.1 at a free
// TCP port (LoopbackServer(), "127.0.0.1:<port>"), as a print server on another
// machine would; CUPS_SERVER still names the socket, and the helpers below always
// use the socket.
//
// Queues write to file:///dev/null, or with AddQueueKeepingOutput through a backend
// of the folder that keeps each job's final output; every submitted document stays
// in the spool (PreserveJobFiles), so Jobs() can hand out its path. Failures of the
// helpers throw std::runtime_error with the tool's output. Needs root (cupsd runs its
// filters as lp).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// CUPS' generic PDF driver (cups-filters), whose PPD wants PJL around the document.
inline constexpr const char* kGenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
// What the backend of a failing queue (AddFailingQueue) reports for each job it fails.
inline constexpr const char* kFailingPrinterMessage = "Papierstau im Testdrucker";

class PrivateCups {
public:
    // Queue models, both PDF printers (the scheduler only runs pdftopdf on a job):
    // Letter600dpi: the Generic PDF printer of cups-filters: 600 dpi, Letter default,
    //               margins 18 pt left and right, 36 pt top and bottom.
    // A4300dpi:     a small PPD written into the folder: 300 dpi, A4 default (Letter
    //               offered too), 12 pt margins all round.
    enum class Model { Letter600dpi, A4300dpi };
    enum class Listen { Socket, SocketAndLoopback };

    struct Job {
        int id = 0;
        std::string printer;  // queue name
        std::string name;     // job-name as stored by the scheduler ("" also when absent)
        int state = 0;        // IPP job-state: 3 pending ... 9 completed
        std::filesystem::path document;  // the first document as received (spool file)
        // Every job attribute the scheduler reports, as text (ippAttributeString):
        // e.g. "media", "copies", "sides", "orientation-requested", "job-name".
        std::map<std::string, std::string> attributes;
        // One of them ("" when the scheduler reports none of that name).
        std::string Attribute(const std::string& attribute) const
        {
            const auto found = attributes.find(attribute);
            return found == attributes.end() ? std::string() : found->second;
        }
    };

    // Starts the scheduler and waits until its socket answers. Throws when it cannot.
    explicit PrivateCups(Listen listen = Listen::Socket);
    // Stops the scheduler, removes the folder, restores CUPS_SERVER.
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    // The socket path, the value CUPS_SERVER holds while the object lives.
    std::string Server() const;
    bool Running() const { return pid_ > 0; }
    // "127.0.0.1:<port>" with Listen::SocketAndLoopback, else empty.
    std::string LoopbackServer() const;

    void AddQueue(const std::string& name, Model model);
    // The two queues most tests print to, "Generic-PDF" (Letter600dpi) and "Office-A4"
    // (A4300dpi), with defaultQueue, one of them, as the default.
    void AddTestQueues(const std::string& defaultQueue);
    // A queue whose backend keeps every job's final output (what a printer would
    // receive) in the file Output(job id).
    void AddQueueKeepingOutput(const std::string& name, Model model);
    std::filesystem::path Output(int jobId) const;
    // A queue whose backend fails every job with kFailingPrinterMessage, and whose
    // error policy aborts the job then (printer-error-policy=abort-job).
    void AddFailingQueue(const std::string& name, Model model);
    // The scheduler's access log: one line for every request (AccessLogLevel all).
    std::filesystem::path AccessLog() const;
    // lpadmin -p name -o option: a default of the queue ("copies-default=2").
    void SetQueueOption(const std::string& name, const std::string& option);
    // lpadmin -u allow:user: the queue takes jobs of that user only, by the name the
    // job gives (requesting-user-name) unless its sender logged in.
    void AllowOnly(const std::string& name, const std::string& user);
    // The queue takes a job only from that user, logged in with the user's system
    // password (HTTP Basic, checked through PAM): a sender without a login is asked
    // for one. Over the local socket libcups logs in as the process's own user
    // without asking; use the loopback port to be asked.
    void RequireLogin(const std::string& name, const std::string& user);
    void DeleteQueue(const std::string& name);
    void SetDefault(const std::string& name);
    // CUPS has no "unset default": the default queue is deleted and added again with
    // the same model (its jobs are lost). No-op without a default.
    void ClearDefault();
    // cupsreject: the queue refuses new jobs (submission fails with CUPS' message).
    void Reject(const std::string& name);
    void Accept(const std::string& name);
    // cupsdisable: the queue still accepts jobs but holds them.
    void Disable(const std::string& name);
    // cupsenable: the queue prints the jobs it holds.
    void Enable(const std::string& name);
    // The scheduler's MaxJobs (0, as at the start: no limit): with that many unfinished
    // jobs it refuses new ones ("Too many active jobs."). Written into cupsd.conf, which
    // the scheduler reads again at SIGHUP; returns once it has done so.
    void SetMaxJobs(int count);

    // All jobs the scheduler knows (pending, held, finished), by ascending id.
    std::vector<Job> Jobs() const;
    // The jobs after the first `count` of Jobs(): those that arrived since Jobs() had
    // that many.
    std::vector<Job> JobsAfter(std::size_t count) const;

    // Stops the scheduler (SIGTERM, then waits for it). CUPS_SERVER keeps pointing at
    // the now dead socket: the state "no scheduler reachable". Idempotent.
    void Stop();

private:
    void WriteConfiguration() const;
    void WriteServerBin() const;
    void StartScheduler();
    void RunTool(const std::vector<std::string>& argv) const;
    std::filesystem::path PpdFor(Model model) const;

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;  // the loopback port, 0 without one
    int maxJobs_ = 0;
    std::map<std::string, Model> models_;
    bool hadServer_ = false;
    std::string previousServer_;
};

// Own: a print system of the test's own, for a test that changes its queues, their
// default or their state, or that stops the scheduler. Shared: the test program's one
// (SharedPrivateCups), for tests that change none of that and count only the jobs they
// printed themselves.
enum class PrintSystem { Own, Shared };

// The test program's one shared print system: started at its first use with the test
// queues (AddTestQueues("Generic-PDF")), listening on 127.0.0.1 too, and stopped when
// the tests end (SharedPrivateCupsEnd). Tests that share it leave it as they found it.
PrivateCups& SharedPrivateCups();

// Stops the shared print system once the tests have ended, when one was started. The
// test programs' main adds it as a global test environment.
class SharedPrivateCupsEnd : public ::testing::Environment {
public:
    void TearDown() override;
};
