// What the user causes while work holds the user's input waits for that work, however
// it came: a screen reader's press or toggle as much as the desktop's keys.
#include "AccessibleControls.h"
#include "CheckList.h"
#include "EventLoopRunner.h"
#include "ModalWatcher.h"
#include "PreviewOnScreen.h"
#include "PreviewPicture.h"
#include "PreviewPictureInternals.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "UserInput.h"
#include "WindowOnFakePrinter.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct ActionCase {
    const char* name;
    bool onSwitch;  // the switch, else the push button
    QString action;
};

class AssistiveActionWhileHeld : public ::testing::TestWithParam<ActionCase> {};

// The action is asked for while the work runs, and the work goes on well past the
// moment the button would click itself: the click comes only after the work.
TEST_P(AssistiveActionWhileHeld, TakesEffectOnlyAfterTheWork)
{
    EventLoopRunner runner;
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Los"), &window);
    auto* box = new QCheckBox(QStringLiteral("Schalter"), &window);
    ToggleByClick(box);
    window.show();
    QWidget* control = GetParam().onSwitch ? static_cast<QWidget*>(box) : button;

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(box, &QCheckBox::clicked, [&] { ++clicks; });
    std::atomic<bool> asked{false};
    QTimer::singleShot(0, control, [&] {
        DoAccessibleAction(control, GetParam().action);
        asked = true;
    });
    runner.Run(
        [&] {
            while (!asked)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(400ms);
        },
        WhileWorking::HoldUserInput);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(HandleEventsUntil([&] { return clicks == 1; }));
    EXPECT_EQ(box->isChecked(), GetParam().onSwitch);
}

INSTANTIATE_TEST_SUITE_P(Table, AssistiveActionWhileHeld,
                         ::testing::Values(ActionCase{"button_press", false, QAccessibleActionInterface::pressAction()},
                                           ActionCase{"switch_toggle", true, QAccessibleActionInterface::toggleAction()}),
                         [](const ::testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

// Presses by a screen reader while work holds the user's input click after it, in the
// order they came, each press once: two presses of one button are two clicks.
TEST(HeldInput, ScreenReaderPressesClickAfterTheHoldInTheOrderPressedEachOnce)
{
    EventLoopRunner runner;
    QWidget window;
    auto* first = new QPushButton(QStringLiteral("Eins"), &window);
    auto* second = new QPushButton(QStringLiteral("Zwei"), &window);
    auto* box = new QCheckBox(QStringLiteral("Schalter"), &window);
    PressByClick(first);
    PressByClick(second);
    ToggleByClick(box);
    window.show();
    std::vector<std::string> clicks;  // on the window's thread only
    QObject::connect(first, &QPushButton::clicked, [&] { clicks.push_back("eins"); });
    QObject::connect(second, &QPushButton::clicked, [&] { clicks.push_back("zwei"); });
    QObject::connect(box, &QCheckBox::clicked, [&] { clicks.push_back("schalter"); });

    std::atomic<bool> asked{false};
    QTimer::singleShot(0, &window, [&] {
        const QString press = QAccessibleActionInterface::pressAction();
        DoAccessibleAction(second, press);
        DoAccessibleAction(first, press);
        DoAccessibleAction(box, QAccessibleActionInterface::toggleAction());
        DoAccessibleAction(second, press);
        asked = true;
    });
    runner.Run(
        [&] {
            while (!asked)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(300ms);
        },
        WhileWorking::HoldUserInput);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(HandleEventsUntil([&] { return clicks.size() >= 4; }));
    EXPECT_EQ(clicks, (std::vector<std::string>{"zwei", "eins", "schalter", "zwei"}));
    EXPECT_TRUE(box->isChecked());
}

// The press objects waiting on one button, as assistive technology left them.
std::vector<QObject*> PressesOn(QWidget* control)
{
    std::vector<QObject*> presses;
    for (QObject* child : control->children())
        if (child->inherits("AssistivePress"))
            presses.push_back(child);
    return presses;
}

// A later press's moment comes first (as after a hold, when the presses' timers fire in
// whatever order they come due) and clicks the earlier press, whose click runs an event
// loop of its own (a dialog, a run's hand-over); inside that loop the later press's own
// timer fires, and it clicks, and goes. Every press clicks once, in order, and none is
// touched once it is gone (AddressSanitizer sees to that in the sanitized run).
TEST(HeldInput, PressesWhoseClicksRunEventLoopsOutliveNothing)
{
    QWidget window;
    auto* first = new QPushButton(QStringLiteral("Eins"), &window);
    auto* second = new QPushButton(QStringLiteral("Zwei"), &window);
    auto* third = new QPushButton(QStringLiteral("Drei"), &window);
    for (QPushButton* button : {first, second, third})
        PressByClick(button);
    window.show();
    std::vector<std::string> clicks;
    // As a dialog or a hand-over does: events handled until a while after the other
    // presses' moments.
    const auto nestedLoopUntilThird = [&] {
        QEventLoop loop;
        QTimer::singleShot(400, &loop, &QEventLoop::quit);
        loop.exec();
    };
    QObject::connect(first, &QPushButton::clicked, [&] {
        clicks.push_back("eins");
        nestedLoopUntilThird();
    });
    QObject::connect(second, &QPushButton::clicked, [&] { clicks.push_back("zwei"); });
    QObject::connect(third, &QPushButton::clicked, [&] { clicks.push_back("drei"); });

    const QString press = QAccessibleActionInterface::pressAction();
    DoAccessibleAction(first, press);
    DoAccessibleAction(second, press);
    DoAccessibleAction(third, press);
    const std::vector<QObject*> secondPresses = PressesOn(second);
    ASSERT_EQ(secondPresses.size(), 1u);
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(secondPresses.front());
    ASSERT_EQ(timers.size(), 1);
    // The second press's moment, before the first's.
    QTimerEvent due(timers.front().timerId);
    QCoreApplication::sendEvent(secondPresses.front(), &due);

    EXPECT_TRUE(HandleEventsUntil([&] { return clicks.size() >= 3; }));
    EXPECT_EQ(clicks, (std::vector<std::string>{"eins", "zwei", "drei"}));
    EXPECT_TRUE(HandleEventsUntil([&] { return PressesOn(first).empty() && PressesOn(second).empty() && PressesOn(third).empty(); }));
}

// A box opened while work holds the user's input (an error box, a login) takes a
// screen reader's press of its button at once: the work may be waiting for it.
TEST(HeldInput, ADialogOpenedDuringAHoldTakesAScreenReadersPress)
{
    EventLoopRunner runner;
    std::atomic<bool> answered{false};
    int result = -1;
    QTimer::singleShot(0, [&] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Korvadel"), QStringLiteral("Hinweis"),
                        QMessageBox::Ok);
        QTimer::singleShot(50, &box, [&] { DoAccessibleAction(box.button(QMessageBox::Ok), QAccessibleActionInterface::pressAction()); });
        result = box.exec();
        answered = true;
    });
    bool answeredDuringTheHold = false;
    runner.Run(
        [&] {
            const auto giveUp = std::chrono::steady_clock::now() + 3s;
            while (!answered && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(1ms);
            answeredDuringTheHold = answered;
        },
        WhileWorking::HoldUserInput);
    EXPECT_TRUE(answeredDuringTheHold);
    EXPECT_TRUE(HandleEventsUntil([&] { return answered.load(); }));
    EXPECT_EQ(result, QMessageBox::Ok);
}

// How an action asked from work's own thread ended for the work waiting for it.
enum class Asked {
    Ran,
    Dropped,   // destroyed unrun, as a login the window never answers counts as cancelled
    NoAnswer,  // nothing came within a generous limit: the test fails rather than hangs
};

// Asks the runner, from the work's own thread, for an action on the window's thread,
// as a job's hand-over asks for a login; the answer comes however the action ends.
std::future<Asked> Ask(WorkRunner& runner, std::function<void()> action)
{
    // Owned by the action alone, so the asking thread's stack is never touched for it.
    struct Reply {
        std::promise<Asked> answer;
        bool ran = false;
        ~Reply() { answer.set_value(ran ? Asked::Ran : Asked::Dropped); }
    };
    auto reply = std::make_shared<Reply>();
    std::future<Asked> answer = reply->answer.get_future();
    runner.AfterHeldInput([reply, action = std::move(action)] {
        action();
        reply->ran = true;
    });
    return answer;
}

Asked AnswerOf(std::future<Asked>& asked)
{
    if (asked.wait_for(20s) != std::future_status::ready)
        return Asked::NoAnswer;
    return asked.get();
}

// Asks and waits for the answer.
Asked AskAndWait(WorkRunner& runner, std::function<void()> action)
{
    std::future<Asked> asked = Ask(runner, std::move(action));
    return AnswerOf(asked);
}

// Work handling every event (a hand-over) asks for an action while a stretch begun
// meanwhile (a preview's decode) holds the user's input: the action waits for it.
TEST(HeldInput, WorkAskingMeanwhileWaitsForAHoldBegunAfterIt)
{
    EventLoopRunner runner;
    std::vector<std::string> log;  // written on the window's thread only
    std::atomic<bool> holding{false};
    QTimer::singleShot(0, [&] {
        runner.Run(
            [&] {
                holding = true;
                std::this_thread::sleep_for(300ms);
            },
            WhileWorking::HoldUserInput);
        log.push_back("hold over");
    });
    runner.Run(
        [&] {
            while (!holding)
                std::this_thread::sleep_for(1ms);
            AskAndWait(runner, [&] { log.push_back("asked"); });
        },
        WhileWorking::HandleAllEvents);
    EXPECT_EQ(log, (std::vector<std::string>{"hold over", "asked"}));
}

// Work started inside a held stretch never waits for that stretch: its action runs
// while the hold is on, where an action of the user's waits for the hold's end.
TEST(HeldInput, WorkStartedInsideAHoldIsAnsweredWithoutWaitingForIt)
{
    EventLoopRunner runner;
    std::vector<std::string> log;
    std::atomic<bool> innerDone{false};
    QTimer::singleShot(0, [&] {
        runner.AfterHeldInput([&] { log.push_back("user"); });
        runner.Run([&] { AskAndWait(runner, [&] { log.push_back("asked"); }); }, WhileWorking::HandleAllEvents);
        log.push_back("inner done");
        innerDone = true;
    });
    HoldInputUntil(runner, innerDone);
    log.push_back("outer done");
    EXPECT_TRUE(HandleEventsUntil([&] { return log.size() == 4; }));
    EXPECT_EQ(log, (std::vector<std::string>{"asked", "inner done", "outer done", "user"}));
}

void PrintTo(Asked asked, std::ostream* out)
{
    *out << (asked == Asked::Ran ? "ran" : asked == Asked::Dropped ? "dropped" : "no answer");
}

struct WaitCase {
    const char* name;
    // On the window's thread: waits for the asking work, started before.
    std::function<void(EventLoopRunner&, const StartedWork&)> wait;
};

void PrintTo(const WaitCase& c, std::ostream* out)
{
    *out << c.name;
}

class WaitedForWork : public ::testing::TestWithParam<WaitCase> {};

// Work started ahead asks for an action (a login) and waits for its answer. However the
// window's thread then waits for that work, the action runs during that wait: the work
// cannot end before it, so no hold it is waited for in may keep the action back.
TEST_P(WaitedForWork, GetsTheActionItAsksForDuringTheWait)
{
    EventLoopRunner runner;
    std::atomic<Asked> asked{Asked::NoAnswer};
    const std::shared_ptr<StartedWork> asking = runner.Start([&] { asked = AskAndWait(runner, [] {}); });
    GetParam().wait(runner, *asking);
    EXPECT_TRUE(asking->Done());
    EXPECT_EQ(asked.load(), Asked::Ran);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaitedForWork,
    ::testing::Values(
        WaitCase{"holding_input",
                 [](EventLoopRunner& runner, const StartedWork& asking) {
                     runner.Wait(asking, WhileWorking::HoldUserInput);
                 }},
        // The wait comes from a handler run during a decode begun after the work.
        WaitCase{"inside_a_hold_begun_after_it",
                 [](EventLoopRunner& runner, const StartedWork& asking) {
                     std::atomic<bool> waited{false};
                     QTimer::singleShot(0, [&] {
                         runner.Wait(asking, WhileWorking::HandleAllEvents);
                         waited = true;
                     });
                     HoldInputUntil(runner, waited);
                 }},
        // Held work waits for it on its own thread.
        WaitCase{"by_other_work",
                 [](EventLoopRunner& runner, const StartedWork& asking) {
                     runner.Run([&] { runner.Wait(asking, WhileWorking::HoldUserInput); }, WhileWorking::HoldUserInput);
                 }}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

struct GoingCase {
    const char* name;
    bool heldBack;  // else not yet taken by the window's thread
};

void PrintTo(const GoingCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunnerGoing : public ::testing::TestWithParam<GoingCase> {};

// The runner goes while work waits for an action it asked for: the action never runs,
// and is dropped unrun before the runner's threads are joined, so the work learns it
// was not done (a cancelled login) and ends.
TEST_P(RunnerGoing, DropsActionsStillQueuedBeforeJoiningItsThreads)
{
    std::atomic<Asked> asked{Asked::NoAnswer};
    {
        EventLoopRunner runner;
        std::atomic<bool> posted{false};
        runner.Start([&] {
            std::future<Asked> answer = Ask(runner, [] {});
            posted = true;
            asked = AnswerOf(answer);
        });
        if (GetParam().heldBack) {
            // A decode begun after the work holds the user's input while the question
            // comes, and ends with it still waiting.
            runner.Run(
                [&] {
                    while (!posted)
                        std::this_thread::sleep_for(1ms);
                    // Answered in the hold, after the window's thread took the question.
                    EXPECT_EQ(AskAndWait(runner, [] {}), Asked::Ran);
                },
                WhileWorking::HoldUserInput);
        } else {
            while (!posted)
                std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(asked.load(), Asked::Dropped);
}

INSTANTIATE_TEST_SUITE_P(Table, RunnerGoing,
                         ::testing::Values(GoingCase{"not_yet_taken", false}, GoingCase{"held_back", true}),
                         [](const ::testing::TestParamInfo<GoingCase>& info) { return info.param.name; });

// Notes down, as each dialog or box appears, what the window showed at that moment.
class ShowSpy : public QObject {
public:
    std::function<void(QWidget*)> onShow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && (qobject_cast<QFileDialog*>(watched) || qobject_cast<QMessageBox*>(watched)))
            onShow(static_cast<QWidget*>(watched));
        return false;
    }
};

// The window with the preview on, its long work off the window's thread, and no
// printer: "Drucken" ends in an error box.
class HeldPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Large enough that its decode takes longer than a button's click delay.
        WriteRgbTiff(folder / "a.tif", 4000, 3000, std::vector<std::uint32_t>(12'000'000, 0xFF0000u));
        WriteRgbTiff(folder / "b.tif", 20, 10, std::vector<std::uint32_t>(200, 0x0000FFu));
        watcher.ForgetBoxes();  // the start's note on the missing printer
        ASSERT_TRUE(ShowWithPreview(form, {folder / "a.tif", folder / "b.tif"}));
        form.JvCheckListBox1->SetItemIndex(0);
        QCoreApplication::instance()->installEventFilter(&spy);
    }
    void TearDown() override { QCoreApplication::instance()->removeEventFilter(&spy); }

    TempFolder folder;
    ModalWatcher watcher;
    ShowSpy spy;
    WindowOnFakePrinter window{LongWork::EventLoopRunner, DefaultPrinter::NoPrinter};
    TForm1& form = window.form;
};

// "Ordner wählen" pressed by a screen reader while the preview decodes: the folder
// dialog opens after the picture is shown, not in the middle of the decode.
TEST_F(HeldPreview, ScreenReaderPressOpensTheFolderDialogAfterThePicture)
{
    QSize shownAtDialog(-1, -1);
    spy.onShow = [&](QWidget*) { shownAtDialog = PreviewPictureInternals::Picture(*form.Image1).size(); };
    watcher.AnswerFolder(std::nullopt);
    QTimer::singleShot(0, form.Button1, [&] { DoAccessibleAction(form.Button1, QAccessibleActionInterface::pressAction()); });
    form.JvCheckListBox1Click();  // the preview of a.tif, decoded with the user's input held
    ASSERT_TRUE(HandleEventsUntil([&] { return !watcher.FolderDialogs().empty(); }));
    EXPECT_EQ(shownAtDialog, QSize(4000, 3000));
}

// A key from the desktop and a screen reader's press of "Drucken" (which, without a
// printer, ends in an error box) both come while the preview decodes. Afterwards
// they are handled in the order they came: the key first, moving to b.tif and its
// preview; the box only then, so it swallows nothing held for the window.
TEST_F(HeldPreview, ErrorBoxOfAPressDuringTheDecodeComesAfterTheHeldKey)
{
    int rowAtBox = -1;
    QSize shownAtBox(-1, -1);
    spy.onShow = [&](QWidget* shown) {
        if (qobject_cast<QMessageBox*>(shown)) {
            rowAtBox = form.JvCheckListBox1->ItemIndex();
            shownAtBox = PreviewPictureInternals::Picture(*form.Image1).size();
        }
    };
    QTimer::singleShot(0, &form, [&] {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            form.windowHandle(), QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            form.windowHandle(), QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        DoAccessibleAction(form.Button2, QAccessibleActionInterface::pressAction());
    });
    form.JvCheckListBox1Click();
    ASSERT_TRUE(HandleEventsUntil([&] { return !watcher.Boxes().empty(); }));
    EXPECT_EQ(rowAtBox, 1);
    EXPECT_EQ(shownAtBox, QSize(20, 10));
    EXPECT_EQ(watcher.Boxes().size(), 1u);
}

}  // namespace
