/*
 * Clicks the folder button of a whole window over real temp folders and checks what the choice
 * leaves behind. Each test creates files, sets the watcher's next dialog answer, clicks, then
 * reads the label, the entries, their marks and the dialogs the watcher recorded. The answer has
 * to be set before the click, because the checks that follow at once expect its result.
 */
#include "CheckList.h"
#include "CheckListInternals.h"
#include "ModalWatcher.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "WindowOnFakePrinter.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class Button1ClickTest : public ::testing::Test {
protected:
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the click. Its single byte is no TIFF: being listed does not depend on the content.
    static void Touch(const std::filesystem::path& path) { std::ofstream(path).put('x'); }
    static QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < form.JvCheckListBox1->count(); ++i)
            entries << form.JvCheckListBox1->item(i)->text();
        return entries;
    }
    int CheckedCount() const
    {
        int checked = 0;
        for (int i = 0; i < form.JvCheckListBox1->count(); ++i)
            checked += form.JvCheckListBox1->Checked(i);
        return checked;
    }

    // Members are destroyed in reverse order: the window goes first, while the watcher and both
    // folders still exist.
    TempFolder first;
    TempFolder second;
    ModalWatcher watcher;
    WindowOnFakePrinter window;
    TForm1& form = window.form;
};

TEST_F(Button1ClickTest, ChosenFolderIsShownAndItsTiffFilesListedUnchecked)
{
    for (const char* name : {"a.tif", "B.TIF", "c d.tiff", "ü\nx.tif", "e.jpg", "f.tif.bak"})
        Touch(first / name);
    // A folder with a matching name must not be listed as a file.
    std::filesystem::create_directory(first / "sub.tif");

    watcher.AnswerFolder(Path(first.Path()));
    form.Button1->click();

    EXPECT_EQ(form.Label1->text(), Path(first.Path()));
    const QString prefix = Path(first.Path()) + QLatin1Char('/');
    // Sorted by code unit, so "B" comes before "a" and "ü" last; the list's own order is not
    // checked.
    QStringList entries = Entries();
    entries.sort();
    EXPECT_EQ(entries, (QStringList{prefix + "B.TIF", prefix + "a.tif", prefix + "c d.tiff",
                                    prefix + QString::fromUtf8("ü\nx.tif")}));
    EXPECT_EQ(CheckedCount(), 0);
    ASSERT_EQ(watcher.FolderDialogs().size(), 1u);
    const SeenFolderDialog& dialog = watcher.FolderDialogs().front();
    EXPECT_TRUE(dialog.hasNewFolderButton);
    EXPECT_LE((dialog.centre - dialog.screenCentre).manhattanLength(), 2);
    EXPECT_TRUE(watcher.Boxes().empty());
}

TEST_F(Button1ClickTest, SecondChoiceReplacesEntriesAndMarksAndCancelKeepsThem)
{
    Touch(first / "one.tif");
    Touch(first / "two.tif");
    Touch(second / "three.tif");
    watcher.AnswerFolder(Path(first.Path()));
    form.Button1->click();
    ASSERT_EQ(form.JvCheckListBox1->count(), 2);
    // Both marks are set so that one carried over to the new entries would show in CheckedCount().
    CheckListInternals::SetChecked(*form.JvCheckListBox1, 0, true);
    CheckListInternals::SetChecked(*form.JvCheckListBox1, 1, true);

    watcher.AnswerFolder(Path(second.Path()));
    form.Button1->click();
    EXPECT_EQ(form.Label1->text(), Path(second.Path()));
    EXPECT_EQ(Entries(), QStringList{Path(second / "three.tif")});
    EXPECT_EQ(CheckedCount(), 0);
    CheckListInternals::SetChecked(*form.JvCheckListBox1, 0, true);

    // std::nullopt cancels the dialog, which is still recorded as the third one.
    watcher.AnswerFolder(std::nullopt);
    form.Button1->click();
    EXPECT_EQ(form.Label1->text(), Path(second.Path()));
    EXPECT_EQ(Entries(), QStringList{Path(second / "three.tif")});
    EXPECT_EQ(CheckedCount(), 1);

    ASSERT_EQ(watcher.FolderDialogs().size(), 3u);
    // Each later dialog opens in the folder chosen last; the first has no earlier choice to check.
    EXPECT_EQ(watcher.FolderDialogs()[1].openedIn, Path(first.Path()));
    EXPECT_EQ(watcher.FolderDialogs()[2].openedIn, Path(second.Path()));
    EXPECT_TRUE(watcher.Boxes().empty());
}

TEST_F(Button1ClickTest, FolderWithoutTiffFilesLeavesAnEmptyList)
{
    // One entry first, so that the empty list below comes from the second choice and not from the
    // start.
    Touch(first / "a.tif");
    Touch(second / "readme.txt");
    watcher.AnswerFolder(Path(first.Path()));
    form.Button1->click();
    watcher.AnswerFolder(Path(second.Path()));
    form.Button1->click();
    EXPECT_EQ(form.Label1->text(), Path(second.Path()));
    EXPECT_EQ(form.JvCheckListBox1->count(), 0);
}

}
