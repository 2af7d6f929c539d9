/*
 * Turns one question about a list of job ids into a survey: a status for the jobs the scheduler's
 * answer settles, and texts for what holds printing up. Ask sends a single Get-Jobs request,
 * JobsFrom cuts the flat attribute list of the answer into ToldJob records, and StatusOf and
 * JobProblem judge each job asked about. The queues of jobs that have not ended are collected on
 * the way and then queried one by one through QueueProblem, over the same connection. Both kinds
 * of request go through AnswerTo, so a failure leaves Ask as an exception instead of as a survey
 * with gaps.
 */
#include "JobWatch.h"

#include "CupsConnection.h"
#include "CupsErrors.h"
#include "IppMessage.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

// Get-Jobs answers at most this many jobs.
constexpr int kMostJobsAnswered = 500;

// A job as the scheduler told it.
struct ToldJob {
    // Stays 0 until a job-id is read, which marks the record as empty for JobsFrom.
    int id = 0;
    int state = 0;
    std::vector<std::string> reasons;
    std::string message;
    std::string printerUri;
};

IppMessage AnswerTo(const CupsConnection& connection, ipp_t* request)
{
    IppMessage response = SchedulerAnswer(connection.Get(), request);
    // A null answer must not pass for an empty one: Ask would take the jobs it asked about for
    // purged and report them as not printed.
    if (!response)
        throw LastCupsFailure();
    return response;
}

// A missing attribute (null) gives an empty list, since ippGetCount returns 0 for it; callers can
// pass the result of a lookup unchecked.
std::vector<std::string> Keywords(ipp_attribute_t* attribute)
{
    std::vector<std::string> words;
    for (int i = 0; i < ippGetCount(attribute); ++i)
        if (const char* word = ippGetString(attribute, i, nullptr))
            words.emplace_back(word);
    return words;
}

// Takes the first value only; an absent attribute gives an empty text, which callers treat as
// "nothing told".
std::string Text(ipp_attribute_t* attribute)
{
    const char* text = ippGetString(attribute, 0, nullptr);
    return text ? text : "";
}

// The attributes of all jobs come in one flat run, so a record is filled until a separator or the
// end closes it. The texts are copied into strings, so the result stays valid after the response
// is freed.
std::vector<ToldJob> JobsFrom(ipp_t* response)
{
    std::vector<ToldJob> jobs;
    ToldJob job;
    // Stores the record only if it got an id, then empties it. Without the reset, a job lacking a
    // message would inherit the one of the job before it.
    const auto finish = [&] {
        if (job.id > 0)
            jobs.push_back(job);
        job = ToldJob();
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute;
         attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        // Separators have no name, and one may also stand before the first job; finish then finds
        // id 0 and adds nothing.
        if (!name) {  // between two jobs
            finish();
            continue;
        }
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB)
            continue;
        const std::string_view is(name);
        if (is == "job-id")
            job.id = ippGetInteger(attribute, 0);
        else if (is == "job-state")
            job.state = ippGetInteger(attribute, 0);
        else if (is == "job-state-reasons")
            job.reasons = Keywords(attribute);
        else if (is == "job-printer-state-message")
            job.message = Text(attribute);
        else if (is == "job-printer-uri")
            job.printerUri = Text(attribute);
    }
    // No separator need follow the last job, so it is closed here.
    finish();
    return jobs;
}

// The reasons without "none", joined.
std::string ReasonText(const std::vector<std::string>& reasons)
{
    std::string text;
    for (const std::string& reason : reasons) {
        if (reason == "none")
            continue;
        // For example "none", "media-low", "door-open" become "media-low, door-open".
        text += (text.empty() ? "" : ", ") + reason;
    }
    return text;
}

JobStatus StatusOf(const ToldJob& job)
{
    switch (job.state) {
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD:
    case IPP_JSTATE_STOPPED:
        return {JobState::Waiting, {}};
    case IPP_JSTATE_PROCESSING:
        return {JobState::Printing, {}};
    case IPP_JSTATE_COMPLETED:
        return {JobState::Printed, {}};
    case IPP_JSTATE_CANCELED:
        return {JobState::NotPrinted, job.message.empty() ? "abgebrochen" : job.message};
    // Takes in the aborted state, the one job state without a case of its own.
    default:
        return {JobState::NotPrinted, job.message.empty() ? "vom Drucksystem abgebrochen" : job.message};
    }
}

// What keeps a job from going on itself: held, or stopped.
std::string JobProblem(const ToldJob& job)
{
    const std::string reasons = ReasonText(job.reasons);
    // The printer's message wins over the reason keywords. Job 12, held with no message and the
    // reason job-hold-until-specified, gives "Auftrag 12 wird zurückgehalten:
    // job-hold-until-specified".
    const std::string why = !job.message.empty() ? job.message : reasons;
    if (job.state == IPP_JSTATE_HELD)
        return "Auftrag " + std::to_string(job.id) + " wird zurückgehalten" + (why.empty() ? "" : ": " + why);
    if (job.state == IPP_JSTATE_STOPPED)
        return "Auftrag " + std::to_string(job.id) + " angehalten" + (why.empty() ? "" : ": " + why);
    return {};
}

bool EndsWith(const std::string& text, std::string_view end)
{
    // The length is compared first, because the unsigned subtraction would wrap around for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A printer reason the user has to see to: an error, or a warning that the paper, a
// door or the printer itself needs a hand.
bool NeedsTheUser(const std::string& reason)
{
    if (EndsWith(reason, "-error"))
        return true;
    if (!EndsWith(reason, "-warning"))
        return false;
    // "media-empty-warning" becomes "media-empty", which is in the list; "toner-low-warning"
    // becomes "toner-low", which is not, and so is passed over.
    const std::string what = reason.substr(0, reason.size() - std::string_view("-warning").size());
    for (const char* needs : {"media-empty", "media-jam", "media-needed", "door-open", "cover-open", "offline",
                              "input-tray-missing", "output-area-full", "toner-empty", "marker-supply-empty"})
        if (what == needs)
            return true;
    return false;
}

// What the queue at printerUri tells of a problem; empty while it has none.
std::string QueueProblem(const CupsConnection& connection, const std::string& printerUri)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
    static const char* const wanted[] = {"printer-name", "printer-state", "printer-state-reasons",
                                         "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted), nullptr,
                  wanted);
    const IppMessage response = AnswerTo(connection, request);
    const std::string name = Text(ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME));
    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    const bool stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    std::vector<std::string> reasons;
    for (const std::string& reason : Keywords(ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)))
        if (NeedsTheUser(reason))
            reasons.push_back(reason);
    // A message alone is no problem: printers also send one while all is well. Only a stopped
    // state or a reason kept above counts.
    if (!stopped && reasons.empty())
        return {};
    const std::string message = Text(ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT));
    // A stopped queue may have neither message nor kept reason, hence the fixed word below as the
    // last resort.
    std::string why = !message.empty() ? message : ReasonText(reasons);
    if (why.empty())
        why = "angehalten";
    return (name.empty() ? printerUri : name) + ": " + why;
}

}  // namespace

// Expects jobIds in ascending order: the first and last entries are taken as the lowest and
// highest id.
JobSurvey CupsJobQuestion::Ask(const std::vector<int>& jobIds)
{
    JobSurvey survey;
    if (jobIds.empty())
        return survey;
    // Has to come before the connection is made, since libcups keeps server, user and encryption
    // per thread and the connection is opened with them.
    AnswerLoginsKeptOnly(client_);
    const CupsConnection connection;
    if (!connection)
        throw SchedulerUnreachable(connection);

    const int first = jobIds.front();
    // Ids 40, 42 and 47 span 8, so 8 jobs are asked for; ids 100 and 900 span 801, which is cut to
    // 500.
    const int limit = std::min(kMostJobsAnswered, jobIds.back() - first + 1);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", first);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", limit);
    static const char* const wanted[] = {"job-id", "job-state", "job-state-reasons", "job-printer-state-message",
                                         "job-printer-uri"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted), nullptr,
                  wanted);
    // The response is a temporary that lives until the end of this statement, long enough for
    // JobsFrom to copy what it needs.
    const std::vector<ToldJob> told = JobsFrom(AnswerTo(connection, request).get());

    // The answer covers the ids up to the last it holds, or all of the span when it
    // holds fewer than asked for: a job of those not in it is gone (its record purged).
    const bool whole = static_cast<int>(told.size()) < limit;
    // Relies on the jobs being told in ascending order of id.
    const int lastTold = told.empty() ? first - 1 : told.back().id;
    const std::set<int> asked(jobIds.begin(), jobIds.end());
    std::set<std::string> queues;
    for (const ToldJob& job : told) {
        // The span also holds jobs nobody asked about, whose states and problems are left out.
        if (!asked.contains(job.id))
            continue;
        survey.jobs[job.id] = StatusOf(job);
        // A set, so that a queue with several unfinished jobs is queried and reported once. Jobs
        // that have ended add no queue, as its troubles no longer concern them.
        if (!survey.jobs[job.id].Ended() && !job.printerUri.empty())
            queues.insert(job.printerUri);
        if (std::string problem = JobProblem(job); !problem.empty())
            survey.problems.push_back(std::move(problem));
    }
    // With ids 40, 42, 47 and five jobs told of the 8 asked for, a missing 42 is gone. With ids
    // 100 and 900 the request reaches no further than 599, so a missing 900 gets no entry: its
    // fate is unknown, not bad.
    for (const int id : jobIds)
        if (!survey.jobs.contains(id) && id < first + limit && (whole || id < lastTold))
            survey.jobs[id] = {JobState::NotPrinted, "beim Drucksystem nicht mehr bekannt"};
    // The queues' problems first, then the jobs'.
    std::vector<std::string> problems;
    for (const std::string& queue : queues)
        if (std::string problem = QueueProblem(connection, queue); !problem.empty())
            problems.push_back(std::move(problem));
    problems.insert(problems.end(), survey.problems.begin(), survey.problems.end());
    survey.problems = std::move(problems);
    return survey;
}
