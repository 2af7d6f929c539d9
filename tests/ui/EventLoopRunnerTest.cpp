#include "CheckList.h"
#include "DesktopInput.h"
#include "EventLoopRunner.h"
#include "UserInput.h"
#include "ModalWatcher.h"
#include "PreviewOnScreen.h"
#include "PreviewPicture.h"
#include "PreviewPictureInternals.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "WindowOnFakePrinter.h"

#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A window that notes down the keys it gets, shown and active.
class KeyLog : public QWidget {
public:
    explicit KeyLog(std::vector<std::string>& log) : log_(log)
    {
        resize(50, 50);
        show();
        activateWindow();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override { log_.push_back("key " + event->text().toStdString()); }

private:
    std::vector<std::string>& log_;
};

struct HeldCase {
    WhileWorking events;
    std::vector<std::string> order;
};

void PrintTo(const HeldCase& c, std::ostream* out)
{
    *out << (c.events == WhileWorking::HoldUserInput ? "held" : "handled");
}

class EventLoopRunnerTest : public ::testing::TestWithParam<HeldCase> {};

// The key comes while the work runs; the work goes on until it was either handled
// or had every chance to be.
TEST_P(EventLoopRunnerTest, UserInputIsHeldBackOrHandledAsAsked)
{
    std::vector<std::string> log;
    KeyLog window(log);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    std::promise<void> pressed;
    QTimer::singleShot(0, &window, [&] {
        PressKeyLater(window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        pressed.set_value();
    });
    // Read by the work, written on the window's thread: atomics. The log is the window
    // thread's alone; the work's end is noted there when the work is done.
    std::atomic<bool> timerRan{false};
    std::atomic<bool> keySeen{false};
    QTimer ticks;  // timers keep running either way
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        timerRan = true;
        keySeen = !log.empty();
    });
    ticks.start(1);
    EventLoopRunner runner;
    runner.Run(
        [&] {
            pressed.get_future().wait();
            const auto giveUp = std::chrono::steady_clock::now() + 500ms;
            while (std::chrono::steady_clock::now() < giveUp && (!keySeen || !timerRan))
                std::this_thread::sleep_for(5ms);
        },
        GetParam().events);
    log.push_back("work done");
    log.push_back("returned");
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(log, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventLoopRunnerTest,
    ::testing::Values(HeldCase{WhileWorking::HoldUserInput, {"work done", "returned", "key a"}},
                      HeldCase{WhileWorking::HandleAllEvents, {"key a", "work done", "returned"}}),
    [](const ::testing::TestParamInfo<HeldCase>& info) {
        return info.param.events == WhileWorking::HoldUserInput ? "held" : "handled";
    });

// A wait that asks to handle every event, nested in one that holds the user's input
// (a hand-over begun from a handler run during a decode), holds it too: the key comes
// only once the outer hold is over.
TEST(EventLoopRunner, AWaitNestedInAHoldHoldsInputWhateverItAskedFor)
{
    std::vector<std::string> log;  // the window thread's alone
    KeyLog window(log);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EventLoopRunner runner;
    std::atomic<bool> nestedDone{false};
    QTimer::singleShot(0, &window, [&] {
        PressKeyLater(window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        runner.Run([] { std::this_thread::sleep_for(300ms); }, WhileWorking::HandleAllEvents);
        log.push_back("nested done");
        nestedDone = true;
    });
    HoldInputUntil(runner, nestedDone);
    log.push_back("outer done");
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"nested done", "outer done", "key a"}));
}

TEST(EventLoopRunner, PassesOnWhatTheWorkThrew)
{
    EventLoopRunner runner;
    EXPECT_THROW(runner.Run([] { throw std::runtime_error("broken"); }, WhileWorking::HoldUserInput),
                 std::runtime_error);
}

// A click on another entry while a preview is decoded is handled after that preview,
// in order: first the picture of the entry clicked first, then the next.
TEST(PreviewWhileDecoding, KeysPressedMeanwhileAreHandledAfterThePreview)
{
    TempFolder folder;
    ModalWatcher watcher;
    // Large enough that the decode is under way when the keys come.
    WriteRgbTiff(folder / "a.tif", 3000, 3000, std::vector<std::uint32_t>(9'000'000, 0xFF0000u));
    WriteRgbTiff(folder / "b.tif", 20, 10, std::vector<std::uint32_t>(200, 0x0000FFu));
    WindowOnFakePrinter window(LongWork::EventLoopRunner);
    TForm1& form = window.form;
    ASSERT_TRUE(ShowWithPreview(form, {folder / "a.tif", folder / "b.tif"}));

    // What the preview showed each time the list's selection moved.
    std::vector<QSize> shownWhenMoved;
    QObject::connect(form.JvCheckListBox1, &QListWidget::currentRowChanged,
                     [&] { shownWhenMoved.push_back(PreviewPictureInternals::Picture(*form.Image1).size()); });
    QTimer::singleShot(0, &form, [&] { PressKeyLater(form, Qt::Key_Down); });
    PressKeyLater(form, Qt::Key_Home);
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (PreviewPictureInternals::Picture(*form.Image1).size() != QSize(20, 10) &&
           std::chrono::steady_clock::now() < giveUp)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // Had the key been handled during the decode, the selection would have moved
    // while the preview was still empty.
    EXPECT_EQ(shownWhenMoved, (std::vector<QSize>{QSize(3000, 3000)}));
    EXPECT_EQ(PreviewPictureInternals::Picture(*form.Image1).size(), QSize(20, 10));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(watcher.Boxes().empty());
}

}  // namespace
