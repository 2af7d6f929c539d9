#include "FileNameOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Each table, shuffled, must sort back into exactly its own order.
void ExpectSortsTo(const std::vector<std::string>& names, const std::string& folder = "/scans/")
{
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(folder + name);
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> paths = expected;
        std::shuffle(paths.begin(), paths.end(), random);
        SortByFileName(paths);
        ASSERT_EQ(paths, expected) << "round " << round;
    }
}

TEST(FileNameOrder, LettersIgnoreCaseAndDigitRunsCompareByValue)
{
    ExpectSortsTo({"a.tif", "B.tif", "scan1.tif", "scan2.tif", "Scan3.TIF", "scan9.tif", "scan10.tif",
                   "scan11.tif", "scan20.tiff", "scan100.tif", "Seite 2.tif", "Seite 12.tif", "zz.tif"});
}

TEST(FileNameOrder, NamesEqualButForCaseOrLeadingZerosGoByTheirBytes)
{
    ExpectSortsTo({"A.tif", "a.tif", "scan001.tif", "scan01.tif", "scan1.tif", "Scan2.tif", "scan2.tif"});
}

TEST(FileNameOrder, GermanLettersSortWithTheirBaseLetters)
{
    ExpectSortsTo({"Apfel.tif", "Äpfel.tif", "Brief.tif", "Übersicht.tif", "Zahl.tif"});
}

TEST(FileNameOrder, NamesThatAreNotUtf8SortByTheirShownTextThenBytes)
{
    // Latin-1 "März" and "Mörz" both show as "M�rz", and the replacement character
    // comes after every letter: after "Mz", and between each other by their bytes.
    ExpectSortsTo({"Mai.tif", "Mz.tif", "M\xE4rz.tif", "M\xF6rz.tif"}, "/alt/");
}

TEST(FileNameOrder, OnlyTheFileNameCounts)
{
    std::vector<std::string> paths = {"/b/a10.tif", "/b/a9.tif"};
    SortByFileName(paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"/b/a9.tif", "/b/a10.tif"}));
}

}  // namespace
