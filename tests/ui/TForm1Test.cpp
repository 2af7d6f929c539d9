/*
 * Checks the main window as its constructor leaves it, before the user has done anything. The
 * fixture builds a fresh window for each test, on a fake printer object that has no printer. A
 * table holds the designed place, text and check state of the visible controls, and one test walks
 * it and then looks at the starting values that do not fit a row. The other tests cover the
 * window's frame, font and colours, and the keyboard order, for which the window has to be shown
 * and active.
 */
#include "CheckList.h"
#include "FolderDialog.h"
#include "GradientProgressBar.h"
#include "ModalWatcher.h"
#include "PreviewPicture.h"
#include "PreviewPictureInternals.h"
#include "TForm1.h"
#include "WindowOnFakePrinter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The window as it starts where no printer is installed: the start reports that there is
// no default printer in a box, which the watcher closes.
class TForm1Test : public ::testing::Test {
protected:
    // Declared before the window because the window's constructor already opens the box that the
    // watcher has to see and close; members are destroyed in reverse, so it also outlives the
    // window.
    ModalWatcher watcher;
    WindowOnFakePrinter window{LongWork::OnCallingThread, DefaultPrinter::NoPrinter};
    TForm1& form = window.form;
};

struct ControlRow {
    const char* name;
    // Fetches the control from a given form: the table is a namespace constant, while each test
    // has a form of its own.
    QWidget* (*member)(const TForm1&);
    QRect geometry;      // an empty size: the control takes the size of its text
    const char* text;    // nullptr: the control has no text
    int checked;         // -1: no check box
};

// Push buttons and check boxes both answer as QAbstractButton. Another kind of widget gives a null
// QString, which compares equal to an empty one, so rows without a text carry nullptr and are not
// compared.
QString TextOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

const ControlRow controls[] = {
    {"Label3", [](const TForm1& f) -> QWidget* { return f.Label3; }, {24, 8, 0, 0}, "gewählter Ordner:", -1},
    {"Label1", [](const TForm1& f) -> QWidget* { return f.Label1; }, {24, 24, 521, 25}, "", -1},
    {"Button1", [](const TForm1& f) -> QWidget* { return f.Button1; }, {560, 24, 57, 25}, "wählen", -1},
    {"Label4", [](const TForm1& f) -> QWidget* { return f.Label4; }, {24, 56, 0, 0}, "Drucker:", -1},
    {"Label2", [](const TForm1& f) -> QWidget* { return f.Label2; }, {24, 72, 521, 25}, "", -1},
    {"Button3", [](const TForm1& f) -> QWidget* { return f.Button3; }, {560, 72, 57, 25}, "wählen", -1},
    {"JvCheckListBox1", [](const TForm1& f) -> QWidget* { return f.JvCheckListBox1; }, {24, 112, 257, 233}, nullptr, -1},
    {"Image1", [](const TForm1& f) -> QWidget* { return f.Image1; }, {304, 112, 273, 233}, nullptr, -1},
    {"CheckBox1", [](const TForm1& f) -> QWidget* { return f.CheckBox1; }, {32, 360, 273, 17}, "Vorschau deaktivieren( Performance)", 1},
    {"CheckBox3", [](const TForm1& f) -> QWidget* { return f.CheckBox3; }, {304, 360, 97, 17}, "Bilder zentrieren", 1},
    {"CheckBox2", [](const TForm1& f) -> QWidget* { return f.CheckBox2; }, {32, 384, 273, 17}, "Druck an Seite anpassen(Scalierung)", 1},
    {"Button2", [](const TForm1& f) -> QWidget* { return f.Button2; }, {544, 368, 75, 25}, "Drucken", -1},
    {"JvSpecialProgress1", [](const TForm1& f) -> QWidget* { return f.JvSpecialProgress1; }, {40, 408, 553, 23}, nullptr, -1},
};

TEST_F(TForm1Test, EveryControlHasItsNamePlaceTextAndDefault)
{
    for (const ControlRow& row : controls) {
        SCOPED_TRACE(row.name);
        QWidget* control = row.member(form);
        // Ends the test here on a missing control, since the lines below dereference the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->objectName(), QLatin1String(row.name));
        // The search goes by name through the form's children at all depths, so this also shows
        // that the control belongs to the form and that no other widget of that name is found
        // before it.
        EXPECT_EQ(form.findChild<QWidget*>(QLatin1String(row.name)), control);
        EXPECT_EQ(control->pos(), row.geometry.topLeft());
        // Labels size themselves to their text; that the text fits is checked by the
        // caption tests.
        if (!row.geometry.isEmpty()) {
            // A caption wider than the designed width widens its control to the right.
            EXPECT_EQ(control->height(), row.geometry.height());
            // The width may lie between the designed one and the size hint. For Button1, designed
            // 57 wide, a hint of 70 allows 57 to 70, while a hint of 50 allows 57 only.
            EXPECT_GE(control->width(), row.geometry.width());
            EXPECT_LE(control->width(), std::max(row.geometry.width(), control->sizeHint().width()));
        }
        if (row.text) {
            EXPECT_EQ(TextOf(control), QString::fromUtf8(row.text));
        }
        if (row.checked >= 0) {
            // The cast result is dereferenced unchecked, so a row may give 0 or 1 only when its
            // control is a QCheckBox.
            EXPECT_EQ(qobject_cast<QCheckBox*>(control)->isChecked(), row.checked == 1);
        }
    }
    EXPECT_EQ(form.JvBrowseForFolderDialog1->objectName(), QStringLiteral("JvBrowseForFolderDialog1"));
    // As a child of the form, the dialog is deleted together with it.
    EXPECT_EQ(form.JvBrowseForFolderDialog1->parent(), &form);
    EXPECT_EQ(form.JvCheckListBox1->count(), 0);
    EXPECT_TRUE(PreviewPictureInternals::Picture(*form.Image1).isNull());
    EXPECT_EQ(form.JvSpecialProgress1->Min(), 0);
    EXPECT_EQ(form.JvSpecialProgress1->Max(), 100);
    EXPECT_EQ(form.JvSpecialProgress1->Position(), 0);
    EXPECT_EQ(form.JvSpecialProgress1->Text(), QStringLiteral("0%"));
    // Without any printer the start reports what the printer object answered, and the
    // printer line stays empty.
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt."));
    EXPECT_TRUE(form.Label2->text().isEmpty());
}

TEST_F(TForm1Test, WindowIsAFixedToolLikeWindowWithACloseButtonOnly)
{
    EXPECT_EQ(form.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvadel"));
    EXPECT_EQ(form.pos(), QPoint(192, 114));
    EXPECT_EQ(form.size(), QSize(655, 448));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), QSize(655, 448));
    EXPECT_EQ(form.maximumSize(), QSize(655, 448));

    const Qt::WindowFlags flags = form.windowFlags();
    // The type is compared whole under its mask: Qt::Tool and Qt::Dialog contain the Qt::Window
    // bit too, so testing that bit alone would let them pass.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);  // an ordinary window keeps its taskbar entry
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // QFont::family() gives the family that was asked for, so this holds also where the font is
    // not installed.
    EXPECT_EQ(form.font().family(), QStringLiteral("MS Sans Serif"));
    // pixelSize() is -1 for a font set in points, so this also shows that the size was given in
    // pixels.
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    EXPECT_EQ(form.Label1->palette().color(QPalette::Window), form.palette().color(QPalette::Light));
    // Without this a plain child widget does not paint its palette's Window colour, and the
    // lighter field would not show.
    EXPECT_TRUE(form.Label1->autoFillBackground());
}

TEST_F(TForm1Test, FocusStartsOnButton1AndTabWalksTheControlsInOrder)
{
    form.show();
    // Before the window is active the application has no focus widget, and the key clicks below
    // would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), form.Button1);

    QStringList visited;
    // Six presses reach the other controls in the tab order and the seventh comes back to Button1,
    // which shows that the ring closes. Each press goes to whichever control has the focus by
    // then.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, (QStringList{"JvCheckListBox1", "Button2", "Button3", "CheckBox1", "CheckBox2",
                                    "CheckBox3", "Button1"}));
}

}
