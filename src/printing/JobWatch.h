#pragma once
// The scheduler's side of the ledger: what has become of jobs handed over, and what
// keeps them from printing.
#include "JobLedger.h"
#include "LoginPrompt.h"

#include <vector>

// Asks the scheduler, with the settings the window's thread talked to it with:
// - one Get-Jobs for all the jobs asked about (which-jobs all, from the first id asked
//   for as many ids as they span, at most 500, with job-id, job-state,
//   job-state-reasons, job-printer-state-message and job-printer-uri);
// - one Get-Printer-Attributes for each queue one of them waits or prints at.
// A job pending, held or stopped is waiting, one processing printing; completed is
// printed; canceled or aborted, or gone from the scheduler unseen, not printed, with
// the printer's message for the job as the reason when there is one. Problems: a
// stopped queue, a printer reason ending in -error (or a warning that the paper, a
// door or the line to the printer needs the user), each with the printer's message
// (printer-state-message) when it has one; a held or stopped job with its reason.
class CupsJobQuestion : public JobQuestion {
public:
    explicit CupsJobQuestion(CupsClientSettings client) : client_(std::move(client)) {}
    JobSurvey Ask(const std::vector<int>& jobIds) override;

private:
    CupsClientSettings client_;
};
