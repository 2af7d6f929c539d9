// File names that are not UTF-8: listed as file managers show them, previewed from
// the very bytes the folder holds.
#include "CheckList.h"
#include "ModalWatcher.h"
#include "PreviewPicture.h"
#include "PreviewPictureInternals.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "WindowOnFakePrinter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Both pictures are 2 by 1 pixels, so only their colours, red for the Latin-1 name and blue for
// the other, tell which file was opened.
TEST(FileNameBytes, LatinOneNameIsListedWithTheReplacementCharacterAndPreviews)
{
    TempFolder folder;
    const std::string latin1 = "M\xe4rz.tif";  // "März" as Latin-1: no valid UTF-8
    const std::string utf8 = "Mai \xc3\xbc.tif";
    WriteRgbTiff(folder / latin1, 2, 1, {0xFF0000u, 0xFF0000u});
    WriteRgbTiff(folder / utf8, 2, 1, {0x0000FFu, 0x0000FFu});

    ModalWatcher watcher;
    WindowOnFakePrinter window;
    TForm1& form = window.form;
    // The answer has to be in place before the click that opens the folder dialog.
    watcher.AnswerFolder(QString::fromStdString(folder.Path().string()));
    form.Button1->click();

    const QString prefix = QString::fromStdString(folder.Path().string()) + QLatin1Char('/');
    // The byte E4 announces a three-byte sequence that the following "r" cannot continue, so one
    // replacement character stands for it.
    const QString shownLatin1 = prefix + QStringLiteral("M\uFFFDrz.tif");
    const QString shownUtf8 = prefix + QStringLiteral("Mai \u00FC.tif");
    ASSERT_EQ(form.JvCheckListBox1->count(), 2);
    // The order of the rows is left open: 1 - latin1Row is the other row, and if neither text
    // matches, the next check fails.
    const int latin1Row = form.JvCheckListBox1->item(0)->text() == shownLatin1 ? 0 : 1;
    EXPECT_EQ(form.JvCheckListBox1->item(latin1Row)->text(), shownLatin1);
    EXPECT_EQ(form.JvCheckListBox1->item(1 - latin1Row)->text(), shownUtf8);

    form.CheckBox1->setChecked(false);
    form.JvCheckListBox1->setFocus();
    QTest::keyClick(form.JvCheckListBox1, Qt::Key_Home);
    for (int i = 0; i < latin1Row; ++i)
        QTest::keyClick(form.JvCheckListBox1, Qt::Key_Down);
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(watcher.Boxes().empty()) << watcher.Boxes().front().text.toStdString();
    ASSERT_EQ(PreviewPictureInternals::Picture(*form.Image1).size(), QSize(2, 1));
    // The mask drops the alpha byte.
    EXPECT_EQ(PreviewPictureInternals::Picture(*form.Image1).pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
