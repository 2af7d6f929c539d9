// The window as assistive technology reads it through Qt's accessibility interfaces
// (what the AT-SPI bridge hands on to a screen reader), and the window by keyboard.
#include "CheckList.h"
#include "GradientProgressBar.h"
#include "GradientProgressBarInternals.h"
#include "ModalWatcher.h"
#include "PreviewPicture.h"
#include "PreviewPictureInternals.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "WindowOnFakePrinter.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The window as the program runs it, its long work (the preview's decode) off the
// window's thread.
class Accessibility : public ::testing::Test {
protected:
    static QAccessibleInterface* Of(QWidget* widget)
    {
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
        EXPECT_NE(interface, nullptr) << widget->objectName().toStdString();
        return interface;
    }
    static QString Name(QWidget* widget) { return Of(widget)->text(QAccessible::Name); }

    TempFolder folder;
    ModalWatcher watcher;
    WindowOnFakePrinter window{LongWork::EventLoopRunner};
    TForm1& form = window.form;
};

struct Focusable {
    const char* control;
    QAccessible::Role role;
    const char* name;
};

TEST_F(Accessibility, EveryFocusableControlHasItsRoleAndANameOfItsOwn)
{
    const Focusable rows[] = {
        {"Button1", QAccessible::Button, "Ordner wählen"},
        {"JvCheckListBox1", QAccessible::List, "TIFF-Dateien"},
        {"Button2", QAccessible::Button, "Drucken"},
        {"Button3", QAccessible::Button, "Drucker wählen"},
        {"CheckBox1", QAccessible::CheckBox, "Vorschau deaktivieren( Performance)"},
        {"CheckBox2", QAccessible::CheckBox, "Druck an Seite anpassen(Scalierung)"},
        {"CheckBox3", QAccessible::CheckBox, "Bilder zentrieren"},
    };
    QStringList expected;
    for (const Focusable& row : rows) {
        SCOPED_TRACE(row.control);
        auto* control = form.findChild<QWidget*>(QLatin1String(row.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Of(control)->role(), row.role);
        EXPECT_EQ(Name(control), QString::fromUtf8(row.name));
        expected << QLatin1String(row.control);
    }
    // No other control takes the focus, so no other one needs a name of its own.
    QStringList focusable;
    for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->focusPolicy() & Qt::TabFocus)
            focusable << child->objectName();
    focusable.sort();
    expected.sort();
    EXPECT_EQ(focusable, expected);
    // The visible captions stay as they were.
    EXPECT_EQ(form.Button1->text(), QStringLiteral("wählen"));
    EXPECT_EQ(form.Button3->text(), QStringLiteral("wählen"));
}

TEST_F(Accessibility, ProgressBarIsAProgressBarWithItsValueAndRange)
{
    GradientProgressBar* bar = form.JvSpecialProgress1;
    QAccessibleInterface* interface = Of(bar);
    EXPECT_EQ(interface->role(), QAccessible::ProgressBar);
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Druckfortschritt"));
    QAccessibleValueInterface* value = interface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    EXPECT_EQ(value->currentValue().toInt(), 0);
    EXPECT_EQ(interface->text(QAccessible::Value), QStringLiteral("0%"));

    bar->SetPosition(33);
    EXPECT_EQ(value->currentValue().toInt(), 33);
    EXPECT_EQ(interface->text(QAccessible::Value), QStringLiteral("33%"));
    // A note shown after the percentage is the bar's description; the value stays.
    bar->SetNote(QStringLiteral("Warte"));
    EXPECT_EQ(bar->Text(), QStringLiteral("33% – Warte"));
    EXPECT_EQ(interface->text(QAccessible::Value), QStringLiteral("33%"));
    EXPECT_EQ(interface->text(QAccessible::Description), QStringLiteral("Warte"));
    bar->SetNote(QString());
    EXPECT_EQ(bar->Text(), QStringLiteral("33%"));
    EXPECT_EQ(interface->text(QAccessible::Description), QString());
    GradientProgressBarInternals::SetMax(*bar, 3);
    EXPECT_EQ(value->maximumValue().toInt(), 3);
    EXPECT_EQ(value->currentValue().toInt(), 3);
    value->setCurrentValue(1);  // read-only: only the print run moves it
    EXPECT_EQ(bar->Position(), 3);
}

TEST_F(Accessibility, FolderAndPrinterBoxesAreLabelledByTheirCaptions)
{
    const std::pair<QLabel*, QLabel*> pairs[] = {{form.Label3, form.Label1}, {form.Label4, form.Label2}};
    for (const auto& [caption, box] : pairs) {
        SCOPED_TRACE(box->objectName().toStdString());
        const auto labelledBy = Of(box)->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1);
        EXPECT_EQ(labelledBy[0].first, Of(caption));
        EXPECT_EQ(labelledBy[0].second, QAccessible::Label);
        const auto labelFor = Of(caption)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelFor.size(), 1);
        EXPECT_EQ(labelFor[0].first, Of(box));
        // Both still read as labels named by what they show.
        EXPECT_EQ(Of(box)->role(), QAccessible::StaticText);
        EXPECT_EQ(Name(caption), caption->text());
    }
    form.Label2->setText(QStringLiteral("Office-A4"));
    EXPECT_EQ(Name(form.Label2), QStringLiteral("Office-A4"));
    // The other labels relate to nothing.
    EXPECT_TRUE(Of(form.Label1)->relations(QAccessible::Labelled).isEmpty());
    EXPECT_TRUE(Of(form.Label3)->relations(QAccessible::Label).isEmpty());
}

TEST_F(Accessibility, PreviewIsAPictureNamedAfterTheFileItShows)
{
    WriteRgbTiff(folder / "rot.tif", 2, 2, std::vector<std::uint32_t>(4, 0xFF0000u));
    std::ofstream(folder / "text.tif") << "no picture";
    form.JvCheckListBox1->AddPaths({(folder / "rot.tif").string()});
    form.JvCheckListBox1->AddPaths({(folder / "text.tif").string()});
    EXPECT_EQ(Of(form.Image1)->role(), QAccessible::Graphic);
    EXPECT_EQ(Name(form.Image1), QStringLiteral("Vorschau: keine Datei"));

    form.CheckBox1->setChecked(false);
    QTest::keyClick(form.JvCheckListBox1, Qt::Key_Home);
    ASSERT_FALSE(PreviewPictureInternals::Picture(*form.Image1).isNull());
    EXPECT_EQ(Name(form.Image1), QStringLiteral("Vorschau: rot.tif"));
    // A file that cannot be shown leaves the picture, and its name, as they were.
    QTest::keyClick(form.JvCheckListBox1, Qt::Key_Down);
    EXPECT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(Name(form.Image1), QStringLiteral("Vorschau: rot.tif"));
}

// Every key that presses a focused button, on "wählen" beside the folder (its dialog
// is answered by cancelling it).
TEST_F(Accessibility, SpaceReturnAndEnterPressTheFocusedButton)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    std::size_t dialogs = 0;
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key);
        form.Button1->setFocus();
        watcher.AnswerFolder(std::nullopt);
        QTest::keyClick(form.Button1, key, modifiers);
        EXPECT_EQ(watcher.FolderDialogs().size(), ++dialogs);
    }
    // Return on a switch changes nothing.
    form.CheckBox1->setFocus();
    QTest::keyClick(form.CheckBox1, Qt::Key_Return);
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(watcher.FolderDialogs().size(), dialogs);
}

// A keyboard user sees where the focus is, from the start on: every focusable control
// looks different while it has the focus, reached by Tab, than after the focus moved on.
TEST_F(Accessibility, FocusIsVisibleOnEveryFocusableControl)
{
    for (const bool withEntry : {false, true}) {
        SCOPED_TRACE(withEntry ? "the list with an entry" : "the list empty");
        WindowOnFakePrinter fresh;
        TForm1& window = fresh.form;
        if (withEntry)
            window.JvCheckListBox1->AddPaths({"/a.tif"});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (int i = 0; i < 7; ++i) {
            QWidget* control = QApplication::focusWidget();
            ASSERT_NE(control, nullptr);
            SCOPED_TRACE(control->objectName().toStdString());
            const QImage focused = control->grab().toImage();
            QTest::keyClick(control, Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), control);
            EXPECT_NE(control->grab().toImage(), focused);
        }
    }
}

}  // namespace
