#pragma once
// Follows the jobs the print runs handed over, for as long as the program runs: about
// once a second, while a job of the ledger has not ended, one question goes to the
// print system off the window's thread (the printer object's JobQuestion, started
// through the runner; the next one only once the last is answered). Each answer marks
// the list's entries, shows the printers' problems in the problem line while they last,
// and once all jobs of a run have ended with some of its ticked files not printed, the
// window tells so in one information box.
#include "JobLedger.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>

class CheckList;
class Printer;
class QLabel;
class QWidget;
class StartedWork;
class WorkRunner;

class LedgerWatch : public QObject {
public:
    // How often the scheduler is asked about the jobs still followed.
    static constexpr int kAskEveryMilliseconds = 1000;

    // mayTell: whether the window may open the box now (no run going, not closed).
    LedgerWatch(Printer& printer, WorkRunner& runner, CheckList& list, QLabel& problems, QWidget& window,
                std::function<bool()> mayTell);
    ~LedgerWatch() override;
    LedgerWatch(const LedgerWatch&) = delete;
    LedgerWatch& operator=(const LedgerWatch&) = delete;

    // What the print run records its entries and jobs in.
    BatchLedger& Ledger() { return ledger_; }
    // A run begins: its jobs are followed from their hand-over on.
    void RunBegins();
    // A run has ended: the marks of its entries show, and following goes on.
    void RunEnded();
    // A new folder: the marks and the problem line go, no job is followed any more.
    void Clear();

private:
    void Tick();
    void ShowMarks(const std::vector<int>& entries);
    void ShowAllMarks();
    void ShowProblems(const std::vector<std::string>& problems);
    void TellWords();

    Printer& printer_;
    WorkRunner& runner_;
    CheckList& list_;
    QLabel& problems_;
    QWidget& window_;
    std::function<bool()> mayTell_;
    BatchLedger ledger_;
    QTimer timer_;
    bool running_ = false;  // a run is going
    std::shared_ptr<JobQuestion> question_;
    // The question under way and where its answer lands; both shared with its thread.
    std::shared_ptr<StartedWork> asking_;
    std::shared_ptr<JobSurvey> answer_;
    bool answerStale_ = false;  // the question under way was asked about a list since cleared
    std::deque<std::string> words_;
    bool telling_ = false;
};
