/*
 * Checks the file listing in two layers: MatchesMask alone against tables of names, then
 * CollectFiles on real folders made for each test. Most folder tests go through Collect, which
 * starts from an empty list; the one on order and appending calls CollectFiles directly. A folder
 * yields its entries in no defined order, so the comparison with a list of several fixed names
 * sorts both sides.
 */
#include "CollectFiles.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path)
{
    std::ofstream(path).put('x');
}

std::vector<std::string> Collect(const std::string& folder, const std::string& mask = "*.tif")
{
    std::vector<std::string> found;
    CollectFiles(found, folder, mask, false);
    return found;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MatchesMask, TifMaskTakesTifAndTiffInAnyCase)
{
    struct Case {
        const char* name;
        bool listed;
    };
    // The mask *.tif also takes .tiff but nothing longer, so g.tiff2 and h.tiffs fail. The star
    // may stand for nothing, so .tif matches, while tif and atif lack the full stop.
    const Case cases[] = {
        {"a.tif", true},      {"B.TIF", true},      {"c.Tiff", true},     {".tif", true},
        {"x y.tif", true},    {"ä.tif", true},      {"a.b.tif", true},    {"d.tifx", false},
        {"e.tif.bak", false}, {"f.jpg", false},     {"tif", false},       {"g.tiff2", false},
        {"h.tiffs", false},   {"atif", false},      {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, "*.tif"), c.listed) << '"' << c.name << '"';
}

TEST(MatchesMask, StarAndQuestionMarkWildcards)
{
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // The question mark takes one character, not one byte: ä is two bytes in UTF-8, yet ?bc
    // matches äbc. The extra f is allowed for tif alone, as *.png refuses a.pngf.
    const Case cases[] = {
        {"abc", "*", true},     {"", "*", true},        {"abc", "a?c", true},  {"äbc", "?bc", true},
        {"ac", "a?c", false},   {"abc", "A*C", true},   {"abcabd", "*abd", true}, {"abc", "*x*", false},
        {"a.png", "*.png", true}, {"a.pngf", "*.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << '"' << c.name << "\" ~ \"" << c.mask << '"';
}

TEST(CollectFiles, ListsMatchingFilesOfTheFolderOnlyWithTheirFullPaths)
{
    TempFolder folder;
    for (const char* name : {"a.tif", "B.TIF", "c.Tiff", ".hidden.tif", "space name.tif", "ü\nnewline.tif",
                             "d.tifx", "e.tif.bak", "f.jpg"})
        Touch(folder / name);
    // A folder and a link to one are left out although their names match, and inner.tif shows that
    // the search does not descend. A link whose target is missing is still listed.
    fs::create_directory(folder / "sub.tif");
    Touch(folder / "sub.tif" / "inner.tif");
    fs::create_symlink(folder / "nowhere.tif", folder / "dangling.tif");
    fs::create_directory_symlink(folder / "sub.tif", folder / "linked-dir.tif");

    const std::string prefix = folder.Path().string() + "/";
    std::vector<std::string> expected;
    for (const char* name : {"a.tif", "B.TIF", "c.Tiff", ".hidden.tif", "space name.tif", "ü\nnewline.tif",
                             "dangling.tif"})
        expected.push_back(prefix + name);
    EXPECT_EQ(Sorted(Collect(folder.Path().string())), Sorted(expected));
}

TEST(CollectFiles, KeepsTheDirectorysOrderAndAppendsToTheTarget)
{
    TempFolder folder;
    // Multiplying by 7919 modulo the prime 97 gives 30 different numbers out of sequence (n0, n62,
    // n27 and so on), so the files are not made in name order.
    for (int i = 0; i < 30; ++i)
        Touch(folder / ("n" + std::to_string(i * 7919 % 97) + ".tif"));
    std::vector<std::string> directoryOrder;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        directoryOrder.push_back(entry.path().string());

    std::vector<std::string> found{"kept"};
    CollectFiles(found, folder.Path().string(), "*.tif", false);
    ASSERT_EQ(found.size(), 31u);
    EXPECT_EQ(found.front(), "kept");
    EXPECT_EQ(std::vector<std::string>(found.begin() + 1, found.end()), directoryOrder);
}

TEST(CollectFiles, SeparatorIsAddedWhenMissingAndDoubledWhenThePathEndsInOne)
{
    TempFolder folder;
    Touch(folder / "a.tif");
    const std::string path = folder.Path().string();
    // A path without a slash gains one, a path with one gains none, and a path ending in two keeps
    // both, which the stat below shows to be a usable path.
    EXPECT_EQ(Collect(path), std::vector<std::string>{path + "/a.tif"});
    EXPECT_EQ(Collect(path + "/"), std::vector<std::string>{path + "/a.tif"});
    const std::vector<std::string> doubled = Collect(path + "//");
    EXPECT_EQ(doubled, std::vector<std::string>{path + "//a.tif"});
    struct stat info {};
    EXPECT_EQ(stat(doubled.front().c_str(), &info), 0);
}

TEST(CollectFiles, UnreadableFoldersYieldNothingAndNoError)
{
    TempFolder folder;
    Touch(folder / "file.tif");
    fs::create_directory(folder / "locked");
    Touch(folder / "locked" / "a.tif");
    fs::permissions(folder / "locked", fs::perms::none);

    EXPECT_TRUE(Collect((folder / "missing").string()).empty());
    EXPECT_TRUE(Collect((folder / "file.tif").string()).empty());
    // Root reads folders whatever their permissions, so this can be checked for other users only.
    if (geteuid() != 0) {
        EXPECT_TRUE(Collect((folder / "locked").string()).empty());
    }
    // Without its permissions back, the folder could not be emptied by an ordinary user when the
    // test cleans up.
    fs::permissions(folder / "locked", fs::perms::owner_all);
}

}
