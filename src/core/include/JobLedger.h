#pragma once
// What became of the jobs the print runs handed over. Each checked entry of a run gets
// a job, or stays not sent; the print system is asked about the jobs that have not
// ended (JobQuestion, one question for all of them) until every one has: printed, or
// not printed with the printer's reason. The ledger keeps, for each entry of the list,
// its last job's state, and for each run the word the window says once its jobs have
// all ended.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class JobState {
    NotSent,     // checked in the last run, never handed over
    Waiting,     // with the scheduler: pending, held or stopped
    Printing,    // being processed
    Printed,     // completed
    NotPrinted,  // canceled or aborted, or gone from the scheduler unseen
};

struct JobStatus {
    JobState state = JobState::NotSent;
    // Not printed: the printer's own message, else why the scheduler ended the job.
    std::string reason;
    bool Ended() const { return state == JobState::Printed || state == JobState::NotPrinted; }
    bool operator==(const JobStatus&) const = default;
};

// What the print system answered about jobs: the status of each job asked for, and the
// problems of their queues and of the jobs themselves while they last (a queue
// stopped, a printer's error, a job held), each in the printer's own words.
struct JobSurvey {
    std::map<int, JobStatus> jobs;
    std::vector<std::string> problems;
};

// The print system's side of the ledger. Asked off the window's thread, one thread at
// a time; it keeps nothing of the printer object, which may be gone meanwhile.
class JobQuestion {
public:
    virtual ~JobQuestion() = default;
    // One question about all these jobs (ascending ids), and one about each queue they
    // wait at. Throws when the print system cannot be asked; the jobs stay as they
    // were then.
    virtual JobSurvey Ask(const std::vector<int>& jobIds) = 0;
};

// The short text of a status, as the list tells it beside an entry: "nicht gesendet",
// "wartet", "wird gedruckt", "gedruckt", "nicht gedruckt: <reason>".
std::string JobStatusText(const JobStatus& status);

// What the window says of a run whose jobs have all ended when some ticked files did
// not print: "3 von 12 Dateien wurden nicht gedruckt: a.tif, b.tif, c.tif …" (the first
// three file names, an ellipsis for more).
std::string NotPrintedMessage(int notPrinted, int checked, const std::vector<std::string>& fileNames);

class BatchLedger {
public:
    // A run begins over the checked entries (positions in the list, their paths): each
    // is not sent until Sent tells its job; other entries keep their last job's state,
    // an entry not sent in an earlier run loses its mark.
    void BeginRun(const std::vector<std::pair<int, std::string>>& checked);
    // The run's job for a checked entry (its path) was handed over, with this id. An
    // entry checked only while the run went is the run's from then on.
    void Sent(int entry, const std::string& path, int jobId);
    // The run has ended, however: its word is due once its jobs have all ended.
    void EndRun();
    // A new list: every mark and every job followed goes.
    void Clear();

    // The jobs not ended yet, ascending.
    std::vector<int> OpenJobs() const;
    // Takes the print system's answer; returns the entries whose state changed, and
    // those sent since the last answer.
    std::vector<int> Apply(const JobSurvey& survey);

    // The state an entry shows; none for an entry neither of the last run nor with a job.
    std::optional<JobStatus> StatusOf(int entry) const;
    // The entries of the last run that were checked and did not print: never sent,
    // canceled or aborted.
    std::vector<int> NotPrinted() const;
    // The words of the runs that have ended with all their jobs, once each: for a run
    // some of whose jobs did not print at the printer, how many of its checked files
    // did not print. A run whose jobs all printed has nothing to say (a run stopped or
    // ended by an error said its own word already).
    std::vector<std::string> TakeWords();

private:
    struct Run {
        std::vector<std::pair<int, std::string>> checked;
        std::map<int, int> jobOf;  // entry -> job id
        bool ended = false;
    };
    bool InLastRunNotSent(int entry) const;

    std::map<int, JobStatus> jobs_;    // by job id
    std::map<int, int> lastJobOf_;     // entry -> its last job
    std::map<int, int> entryOf_;       // job id -> its entry
    std::vector<Run> runs_;            // those whose word is not taken yet, the last one last
    std::vector<int> lastRunChecked_;  // sorted
    std::vector<int> sentSinceAnswer_;
};
