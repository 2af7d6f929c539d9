// The whole program by keyboard alone: every key goes to the widget that has the focus,
// as a user without a mouse would press it, the dialogs' included.
#include "CheckList.h"
#include "Program.h"
#include "PrivateCups.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Presses keys in the modal dialog that opens next, from inside its own event loop;
// records and dismisses any message box.
class DialogKeys : public QObject {
public:
    DialogKeys()
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(10);
    }
    void Next(std::function<void(QDialog&)> keys) { next_ = std::move(keys); }
    QStringList boxes;
    QStringList focused;  // the focus widget each dialog opened with (its object name)

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || QApplication::activeWindow() != dialog)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            boxes << box->text();
            box->done(QMessageBox::Ok);
            return;
        }
        if (!next_)
            return;
        focused << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        // The keys may run a nested loop of their own; this poll stays out of it.
        auto keys = std::exchange(next_, nullptr);
        keys(*dialog);
    }

    QTimer timer_;
    std::function<void(QDialog&)> next_;
};

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

// A desktop gives the keyboard back to the window when its dialog closes; the
// offscreen platform leaves that to the program.
bool WindowActiveAgain(QWidget& window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QString Focused()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

TEST(KeyboardOnly, FolderPrinterTicksAndPrintWithoutAMouse)
{
    PrivateCups& cups = SharedPrivateCups();
    const std::size_t jobsBefore = cups.Jobs().size();
    TempFolder folder;
    std::filesystem::create_directory(folder / "scans");
    for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif"})
        WriteRgbTiff(folder / "scans" / name, 8, 8, std::vector<std::uint32_t>(64, 0x808080u));

    DialogKeys keys;
    Program program((folder / "Settings.ini").string());
    TForm1& form = program.Form();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(Focused(), QStringLiteral("Button1"));

    // "wählen": the folder dialog; its path typed and confirmed with Return.
    const QString scans = QString::fromStdString((folder / "scans").string());
    keys.Next([&](QDialog&) {
        QTest::keyClicks(QApplication::focusWidget(), scans);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Space);
    ASSERT_TRUE(WindowActiveAgain(form));
    EXPECT_EQ(form.Label1->text(), scans);
    ASSERT_EQ(form.JvCheckListBox1->count(), 4);

    // Into the list; Home selects the first entry, the space bar ticks it.
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), QStringLiteral("JvCheckListBox1"));
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down,
                        Qt::Key_Space})
        Press(key);
    std::vector<bool> ticked;
    for (int i = 0; i < 4; ++i)
        ticked.push_back(form.JvCheckListBox1->Checked(i));
    EXPECT_EQ(ticked, (std::vector<bool>{true, true, false, true}));

    // "wählen" beside the printer: the next queue chosen with the arrow key, Return confirms.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), QStringLiteral("Button3"));
    keys.Next([](QDialog&) {
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    ASSERT_TRUE(WindowActiveAgain(form));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Office-A4"));

    // Back to "Drucken", and Return prints.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), QStringLiteral("Button2"));
    Press(Qt::Key_Return);

    const auto jobs = cups.JobsAfter(jobsBefore);
    ASSERT_EQ(jobs.size(), 3u);
    for (const auto& job : jobs)
        EXPECT_EQ(job.printer, "Office-A4");
    EXPECT_EQ(keys.focused, (QStringList{QStringLiteral("fileNameEdit"), QStringLiteral("printers")}));
    EXPECT_TRUE(keys.boxes.isEmpty()) << keys.boxes.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
