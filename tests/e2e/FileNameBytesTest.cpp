// Printing files whose names are not UTF-8: the run opens the bytes that were listed,
// and its messages show the path as the list shows it.
#include "CheckListInternals.h"
#include "ProgramTest.h"

#include <QTest>

#include <algorithm>
#include <filesystem>

namespace {

class FileNameBytes : public ProgramTest {
protected:
    // Lists the test's folder through the folder dialog and ticks every entry.
    void ChooseFolderAndTickAll()
    {
        watcher.AnswerFolder(QString::fromStdString(folder.Path().string()));
        form->Button1->click();
        for (int i = 0; i < form->JvCheckListBox1->count(); ++i)
            CheckListInternals::SetChecked(*form->JvCheckListBox1, i, true);
    }
};

constexpr const char* kLatin1 = "M\xe4rz.tif";  // "März" as Latin-1: no valid UTF-8

TEST_F(FileNameBytes, LatinOneAndUtf8NamesBothPrint)
{
    Start();
    watcher.ForgetBoxes();
    Image(kLatin1, 40, 40, 0xFF0000);
    Image("Mai \xc3\xbc.tif", 40, 40, 0x0000FF);
    ChooseFolderAndTickAll();
    ASSERT_EQ(form->JvCheckListBox1->count(), 2);

    const auto jobs = Print();
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front().toStdString();
    ASSERT_EQ(jobs.size(), 2u);
    std::vector<std::uint32_t> colours;
    for (const auto& job : jobs)
        colours.push_back(ColourAt(job, 150 + 2400, 300 + 3000));
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{0x0000FF, 0xFF0000}));
}

TEST_F(FileNameBytes, MissingLatinOneFileIsReportedAsTheListShowsIt)
{
    Start();
    watcher.ForgetBoxes();
    Image(kLatin1, 4, 4, 0);
    ChooseFolderAndTickAll();
    ASSERT_EQ(form->JvCheckListBox1->count(), 1);
    const QString shown = form->JvCheckListBox1->item(0)->text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/M\uFFFDrz.tif"))) << shown.toStdString();

    // The listed file goes; a file whose UTF-8 name reads as the list shows the old
    // one takes its place. Only the listed bytes may be opened.
    std::filesystem::remove(folder / kLatin1);
    Image("M\xef\xbf\xbdrz.tif", 4, 4, 0);
    EXPECT_TRUE(Print().empty());
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Unable to open file '") + shown + QLatin1Char('\'')});
}

}  // namespace
