/*
 * Follows print jobs from sending to their end and words the outcome of each run. BeginRun opens a
 * run, Sent ties a list entry to a job id, Apply takes in surveyed states, and TakeWords drops the
 * runs that are over. An entry's status comes from its latest job, while each run keeps its own
 * job ids, so printing an entry again leaves an earlier run's outcome alone.
 */
#include "JobLedger.h"

#include <algorithm>
#include <utility>

namespace {

// The file's name without its folder, as the word about a run names it.
std::string FileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::size_t kNamesTold = 3;

}  // namespace

std::string JobStatusText(const JobStatus& status)
{
    switch (status.state) {
    case JobState::NotSent:
        return "nicht gesendet";
    case JobState::Waiting:
        return "wartet";
    case JobState::Printing:
        return "wird gedruckt";
    case JobState::Printed:
        return "gedruckt";
    case JobState::NotPrinted:
        break;
    }
    return status.reason.empty() ? "nicht gedruckt" : "nicht gedruckt: " + status.reason;
}

// With 4 of 10 files and names a, b, c, d the text is "4 von 10 Dateien wurden nicht gedruckt: a,
// b, c …".
std::string NotPrintedMessage(int notPrinted, int checked, const std::vector<std::string>& fileNames)
{
    std::string text = std::to_string(notPrinted) + " von " + std::to_string(checked)
        + (checked == 1 ? " Datei " : " Dateien ") + (notPrinted == 1 ? "wurde" : "wurden") + " nicht gedruckt";
    for (std::size_t i = 0; i < fileNames.size() && i < kNamesTold; ++i)
        text += (i == 0 ? ": " : ", ") + fileNames[i];
    if (fileNames.size() > kNamesTold)
        text += " …";
    return text;
}

void BatchLedger::BeginRun(const std::vector<std::pair<int, std::string>>& checked)
{
    Run run;
    run.checked = checked;
    lastRunChecked_.clear();
    for (const auto& [entry, path] : checked) {
        lastRunChecked_.push_back(entry);
        // Its last job is this run's, once sent.
        lastJobOf_.erase(entry);
    }
    // Sent and InLastRunNotSent search this list by bisection. The run's own list keeps the order
    // given, which must be ascending by entry for the search in Sent.
    std::sort(lastRunChecked_.begin(), lastRunChecked_.end());
    runs_.push_back(std::move(run));
}

void BatchLedger::Sent(int entry, const std::string& path, int jobId)
{
    if (runs_.empty() || jobId <= 0)
        return;
    const auto checked = std::lower_bound(lastRunChecked_.begin(), lastRunChecked_.end(), entry);
    // An entry that was not checked when the run began joins both lists at its sorted place, so it
    // counts in the run's total.
    if (checked == lastRunChecked_.end() || *checked != entry) {
        lastRunChecked_.insert(checked, entry);
        auto& runChecked = runs_.back().checked;
        const auto at = std::lower_bound(runChecked.begin(), runChecked.end(), entry,
                                         [](const auto& known, int e) { return known.first < e; });
        runChecked.emplace(at, entry, path);
    }
    // A second job for the same entry replaces the first in the run's outcome.
    runs_.back().jobOf[entry] = jobId;
    lastJobOf_[entry] = jobId;
    entryOf_[jobId] = entry;
    jobs_[jobId] = JobStatus{JobState::Waiting, {}};
    sentSinceAnswer_.push_back(entry);
}

void BatchLedger::EndRun()
{
    if (!runs_.empty())
        runs_.back().ended = true;
}

void BatchLedger::Clear()
{
    *this = BatchLedger();
}

std::vector<int> BatchLedger::OpenJobs() const
{
    std::vector<int> open;
    for (const auto& [id, status] : jobs_)
        if (!status.Ended())
            open.push_back(id);
    return open;
}

std::vector<int> BatchLedger::Apply(const JobSurvey& survey)
{
    // Entries sent since the last call count as changed even when the survey does not mention
    // their jobs.
    std::vector<int> changed = std::exchange(sentSinceAnswer_, {});
    for (const auto& [id, status] : survey.jobs) {
        const auto known = jobs_.find(id);
        // An ended state is final: a later survey cannot reopen the job. Ids the ledger never
        // recorded are ignored.
        if (known == jobs_.end() || known->second.Ended() || known->second == status)
            continue;
        known->second = status;
        const int entry = entryOf_.at(id);
        // A job superseded by a newer one, or by a new run, still updates its own run but no
        // longer changes what its entry shows.
        const auto last = lastJobOf_.find(entry);
        if (last != lastJobOf_.end() && last->second == id)
            changed.push_back(entry);
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

bool BatchLedger::InLastRunNotSent(int entry) const
{
    return std::binary_search(lastRunChecked_.begin(), lastRunChecked_.end(), entry) && !lastJobOf_.contains(entry);
}

std::optional<JobStatus> BatchLedger::StatusOf(int entry) const
{
    if (InLastRunNotSent(entry))
        return JobStatus{};
    const auto last = lastJobOf_.find(entry);
    if (last == lastJobOf_.end())
        return std::nullopt;
    // Sent fills both maps together and jobs are never erased singly, so at() finds the id.
    return jobs_.at(last->second);
}

std::vector<int> BatchLedger::NotPrinted() const
{
    std::vector<int> entries;
    for (const int entry : lastRunChecked_) {
        const std::optional<JobStatus> status = StatusOf(entry);
        if (status && (status->state == JobState::NotSent || status->state == JobState::NotPrinted))
            entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> BatchLedger::TakeWords()
{
    std::vector<std::string> words;
    // The predicate also writes the words, so a run is reported at most once, in the call that
    // removes it.
    std::erase_if(runs_, [&](const Run& run) {
        if (!run.ended)
            return false;
        bool failedAtPrinter = false;
        for (const auto& [entry, id] : run.jobOf) {
            const JobStatus& status = jobs_.at(id);
            // One job still open keeps the whole run for a later call.
            if (!status.Ended())
                return false;
            failedAtPrinter = failedAtPrinter || status.state == JobState::NotPrinted;
        }
        // Unsent files alone give no word, but once a job has failed they are counted too: of 5
        // checked, 1 failed and 2 unsent give "3 von 5".
        if (failedAtPrinter) {
            std::vector<std::string> names;
            for (const auto& [entry, path] : run.checked) {
                const auto sent = run.jobOf.find(entry);
                if (sent == run.jobOf.end() || jobs_.at(sent->second).state == JobState::NotPrinted)
                    names.push_back(FileNameOf(path));
            }
            words.push_back(
                NotPrintedMessage(static_cast<int>(names.size()), static_cast<int>(run.checked.size()), names));
        }
        return true;
    });
    return words;
}
