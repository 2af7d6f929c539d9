#include "LedgerWatch.h"

#include "CheckList.h"
#include "ErrorBox.h"
#include "Printer.h"
#include "WorkRunner.h"
#include "WorkThreads.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <numeric>

LedgerWatch::LedgerWatch(Printer& printer, WorkRunner& runner, CheckList& list, QLabel& problems, QWidget& window,
                         std::function<bool()> mayTell)
    : printer_(printer), runner_(runner), list_(list), problems_(problems), window_(window),
      mayTell_(std::move(mayTell))
{
    timer_.setInterval(kAskEveryMilliseconds);
    // Nothing may leave a timer's handler: a tick that fails (no thread for the question,
    // no memory) leaves the ledger as it was, and the next tick tries again.
    connect(&timer_, &QTimer::timeout, this, [this] {
        try {
            Tick();
        } catch (...) {
        }
    });
}

// A question still under way finishes on its own thread, into what it shares with it.
LedgerWatch::~LedgerWatch() = default;

void LedgerWatch::RunBegins()
{
    running_ = true;
    if (!question_)
        question_ = printer_.JobQuestions();
    if (question_ && !timer_.isActive())
        timer_.start();
}

void LedgerWatch::RunEnded()
{
    running_ = false;
    ShowAllMarks();
}

void LedgerWatch::Clear()
{
    ledger_.Clear();
    // An answer under way is for the jobs of before: it is dropped when it comes, and
    // no other question starts before it has come (one question at a time).
    answerStale_ = asking_ != nullptr;
    ShowProblems({});
    if (!running_ && words_.empty())
        timer_.stop();
}

void LedgerWatch::Tick()
{
    if (asking_ && !asking_->Done()) {
        TellWords();
        return;
    }
    if (asking_) {
        const bool answered = !asking_->Failure() && !answerStale_;
        asking_.reset();
        answerStale_ = false;
        // A print system that cannot be asked leaves the marks as they are, and is asked again.
        if (answered) {
            ShowMarks(ledger_.Apply(*answer_));
            ShowProblems(answer_->problems);
        }
        answer_.reset();
    }
    // Every tick: a run whose jobs all ended while it went has its word once it ends.
    for (std::string& word : ledger_.TakeWords())
        words_.push_back(std::move(word));
    const std::vector<int> open = ledger_.OpenJobs();
    if (open.empty()) {
        ShowProblems({});
        // A word the window could not tell yet keeps the ticks going until it can.
        if (!running_ && words_.empty())
            timer_.stop();
    } else {
        auto answer = std::make_shared<JobSurvey>();
        answer_ = answer;
        asking_ = runner_.Start([question = question_, open, answer] { *answer = question->Ask(open); });
    }
    // Last: the box runs a loop of its own, whose ticks find this tick's question under
    // way.
    TellWords();
}

void LedgerWatch::ShowMarks(const std::vector<int>& entries)
{
    const std::vector<int> notPrinted = ledger_.NotPrinted();
    for (const int entry : entries)
        if (entry < list_.count())
            list_.SetJobStatus(entry, ledger_.StatusOf(entry),
                               std::binary_search(notPrinted.begin(), notPrinted.end(), entry));
}

void LedgerWatch::ShowAllMarks()
{
    // After a run every entry may have changed: those it ticked got jobs or stayed not
    // sent, and those not sent in an earlier run lost their marks.
    std::vector<int> all(static_cast<std::size_t>(list_.count()));
    std::iota(all.begin(), all.end(), 0);
    ShowMarks(all);
}

void LedgerWatch::ShowProblems(const std::vector<std::string>& problems)
{
    QString text;
    for (const std::string& problem : problems)
        text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + QString::fromStdString(problem);
    if (problems_.accessibleName() == text)
        return;
    // The whole message for assistive technology (a change it is told of), and as much
    // of it as the line holds on screen.
    problems_.setAccessibleName(text);
    problems_.setToolTip(text);
    problems_.setText(problems_.fontMetrics().elidedText(text, Qt::ElideRight, problems_.contentsRect().width()));
}

void LedgerWatch::TellWords()
{
    // One box at a time: the box's own loop runs the timer, whose answers queue their
    // words behind it.
    if (telling_ || words_.empty() || !mayTell_())
        return;
    telling_ = true;
    runner_.AfterHeldInput([watch = QPointer<LedgerWatch>(this)] {
        if (!watch)
            return;
        while (!watch->words_.empty() && watch->mayTell_()) {
            const std::string word = watch->words_.front();
            watch->words_.pop_front();
            RunGuarded(&watch->window_, [&] { ShowInformationBox(&watch->window_, word); });
            if (!watch)
                return;
        }
        watch->telling_ = false;
    });
}
