// The word about a batch's jobs that did not print reaches the user once, also when it
// is found while the window may not open a box, or while its run still goes.
#include "CheckList.h"
#include "EventLoopRunner.h"
#include "FakePrinter.h"
#include "LedgerWatch.h"
#include "ModalWatcher.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// A print system that tells every job asked about as aborted.
class AbortingJobs : public JobQuestion {
public:
    explicit AbortingJobs(std::atomic<int>& asked) : asked_(asked) {}
    JobSurvey Ask(const std::vector<int>& jobIds) override
    {
        JobSurvey survey;
        for (const int id : jobIds)
            survey.jobs[id] = JobStatus{JobState::NotPrinted, "abgebrochen"};
        ++asked_;
        return survey;
    }

private:
    std::atomic<int>& asked_;
};

class AbortingPrinter : public FakePrinter {
public:
    std::atomic<int> asked{0};
    std::shared_ptr<JobQuestion> JobQuestions() override { return std::make_shared<AbortingJobs>(asked); }
};

class LedgerWatchTest : public testing::Test {
protected:
    EventLoopRunner runner;
    AbortingPrinter printer;
    QWidget window;
    CheckList list{&window};
    QLabel problems{&window};
    bool mayTell = false;
    LedgerWatch watch{printer, runner, list, problems, window, [this] { return mayTell; }};
    ModalWatcher boxes;

    LedgerWatchTest() { list.AddPaths({"/x/a.tif", "/x/b.tif"}); }

    // Handles events until the print system was asked once and two more of the
    // ledger's ticks have passed.
    void AnsweredAndTicked()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return printer.asked > 0; }, 10000));
        QTest::qWait(2 * LedgerWatch::kAskEveryMilliseconds + 500);
    }
    bool OneBoxComes()
    {
        return QTest::qWaitFor([&] { return !boxes.Boxes().empty(); }, 10000) && boxes.Boxes().size() == 1u;
    }
};

// Found while another box was open, the word comes once the window may tell it.
TEST_F(LedgerWatchTest, AWordFoundWhileTheWindowMayNotTellItComesLater)
{
    watch.RunBegins();
    watch.Ledger().BeginRun({{0, "/x/a.tif"}});
    watch.Ledger().Sent(0, "/x/a.tif", 1);
    watch.Ledger().EndRun();
    watch.RunEnded();
    AnsweredAndTicked();
    EXPECT_TRUE(boxes.Boxes().empty());
    mayTell = true;
    ASSERT_TRUE(OneBoxComes());
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("1 von 1 Datei wurde nicht gedruckt: a.tif"));
}

// A run stopped after its jobs had all been told as ended still gets its word.
TEST_F(LedgerWatchTest, ARunWhoseJobsEndedWhileItWentGetsItsWord)
{
    watch.RunBegins();
    watch.Ledger().BeginRun({{0, "/x/a.tif"}, {1, "/x/b.tif"}});
    watch.Ledger().Sent(0, "/x/a.tif", 1);
    AnsweredAndTicked();
    watch.Ledger().EndRun();  // stopped before b.tif
    watch.RunEnded();
    mayTell = true;
    ASSERT_TRUE(OneBoxComes());
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("2 von 2 Dateien wurden nicht gedruckt: a.tif, b.tif"));
}

}  // namespace
