/*
 * Follows print jobs from sending to their end through a BatchLedger and checks the German texts
 * made from the result. BeginRun lists a run's entries, Sent ties an entry to a job number, EndRun
 * closes the run, and Apply feeds in answers keyed by job. The message from TakeWords depends on
 * both the run and its sent jobs having ended, so the order of calls decides what is expected.
 */
#include "JobLedger.h"

#include <gtest/gtest.h>

namespace {

const JobStatus kWaiting{JobState::Waiting, {}};
const JobStatus kPrinted{JobState::Printed, {}};
const JobStatus kJammed{JobState::NotPrinted, "Papierstau"};

JobSurvey Answer(std::map<int, JobStatus> jobs)
{
    return JobSurvey{std::move(jobs), {}};
}

// A run over entries 0, 2, 3 and 5 that sent 0, 2 and 3 as jobs 10, 11 and 12.
BatchLedger RunOfFourThreeSent()
{
    BatchLedger ledger;
    ledger.BeginRun({{0, "/s/a.tif"}, {2, "/s/c.tif"}, {3, "/s/d.tif"}, {5, "/s/f.tif"}});
    ledger.Sent(0, "/s/a.tif", 10);
    ledger.Sent(2, "/s/c.tif", 11);
    ledger.Sent(3, "/s/d.tif", 12);
    ledger.EndRun();
    return ledger;
}

TEST(BatchLedger, FollowsEachSentJobToItsEndAndMarksTheRunsEntries)
{
    BatchLedger ledger = RunOfFourThreeSent();
    EXPECT_EQ(ledger.OpenJobs(), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(ledger.StatusOf(0), kWaiting);
    EXPECT_EQ(ledger.StatusOf(1), std::nullopt);
    EXPECT_EQ(ledger.StatusOf(5), JobStatus{});

    // Entries 2 and 3 are named although job 11 still waits and job 12 is absent from the answer.
    // The next answer, with job 12 merely waiting, names entry 2 alone.
    EXPECT_EQ(ledger.Apply(Answer({{10, kPrinted}, {11, kWaiting}})), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(ledger.Apply(Answer({{11, kJammed}, {12, kWaiting}})), (std::vector<int>{2}));
    EXPECT_EQ(ledger.OpenJobs(), (std::vector<int>{12}));
    EXPECT_TRUE(ledger.TakeWords().empty());  // job 12 has not ended
    // An ended job stays as it ended.
    EXPECT_TRUE(ledger.Apply(Answer({{10, kJammed}, {12, kPrinted}})) == (std::vector<int>{3}));
    EXPECT_EQ(ledger.StatusOf(0), kPrinted);
    EXPECT_EQ(ledger.StatusOf(2), kJammed);
    EXPECT_TRUE(ledger.OpenJobs().empty());
    // Entry 2 jammed and entry 5 was never sent; both count, which gives 2 of the run's 4 files.
    EXPECT_EQ(ledger.NotPrinted(), (std::vector<int>{2, 5}));
    EXPECT_EQ(ledger.TakeWords(), (std::vector<std::string>{"2 von 4 Dateien wurden nicht gedruckt: c.tif, f.tif"}));
    EXPECT_TRUE(ledger.TakeWords().empty());
}

TEST(BatchLedger, ARunWhoseSentJobsAllPrintedHasNoWordAndANewRunTakesOverTheMarks)
{
    BatchLedger ledger = RunOfFourThreeSent();
    ledger.Apply(Answer({{10, kPrinted}, {11, kPrinted}, {12, kPrinted}}));
    EXPECT_TRUE(ledger.TakeWords().empty());  // stopped before entry 5: its own box said so

    ledger.BeginRun({{3, "/s/d.tif"}, {5, "/s/f.tif"}});
    ledger.Sent(5, "/s/f.tif", 13);
    EXPECT_EQ(ledger.StatusOf(0), kPrinted);  // of the run before
    // Entry 3 was printed in the earlier run as job 12; being listed in the new run puts it back
    // to not sent.
    EXPECT_EQ(ledger.StatusOf(3), JobStatus{});
    EXPECT_EQ(ledger.StatusOf(5), kWaiting);
    ledger.Apply(Answer({{13, kJammed}}));
    EXPECT_TRUE(ledger.TakeWords().empty());  // the run has not ended
    ledger.EndRun();
    EXPECT_EQ(ledger.NotPrinted(), (std::vector<int>{3, 5}));
    EXPECT_EQ(ledger.TakeWords(), (std::vector<std::string>{"2 von 2 Dateien wurden nicht gedruckt: d.tif, f.tif"}));

    ledger.Clear();
    EXPECT_EQ(ledger.StatusOf(0), std::nullopt);
    EXPECT_TRUE(ledger.NotPrinted().empty());
    EXPECT_TRUE(ledger.OpenJobs().empty());
}

TEST(BatchLedger, TextsAreShortGerman)
{
    EXPECT_EQ(JobStatusText({}), "nicht gesendet");
    EXPECT_EQ(JobStatusText(kWaiting), "wartet");
    EXPECT_EQ(JobStatusText({JobState::Printing, {}}), "wird gedruckt");
    EXPECT_EQ(JobStatusText(kPrinted), "gedruckt");
    EXPECT_EQ(JobStatusText(kJammed), "nicht gedruckt: Papierstau");
    // The noun follows the total and the verb the count. Past three names an ellipsis stands for
    // the rest, so d.tif is not named.
    EXPECT_EQ(NotPrintedMessage(1, 1, {"a.tif"}), "1 von 1 Datei wurde nicht gedruckt: a.tif");
    EXPECT_EQ(NotPrintedMessage(4, 12, {"a.tif", "b.tif", "c.tif", "d.tif"}),
              "4 von 12 Dateien wurden nicht gedruckt: a.tif, b.tif, c.tif …");
}

}  // namespace
