/*
 * Checks the settings file from the number parser up to loading and saving the chosen printer.
 * Most tests write a file with known text into a temporary folder, call the write or read
 * function, and compare the whole text, so that a change to unrelated lines shows as well. Failing
 * writes are checked for their message and for leaving no extra file behind. The Settings tests
 * put a FakePrinter on top, whose selected index is what gets stored.
 */
#include "Exception.h"
#include "FailureOf.h"
#include "FakePrinter.h"
#include "IniFile.h"
#include "Settings.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// No value means that the text is refused, in which case reading a setting gives the caller's
// default.
struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;
};

class IniIntegerTable : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniIntegerTable, Parses)
{
    EXPECT_EQ(ParseIniInteger(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Hexadecimal values fill 32 bits and wrap to negative, so $FFFFFFFF is -1, while decimal ones
// must lie in the signed range. Leading zeros do not count towards the eight hexadecimal digits:
// $000000001 is 1, but $123456789 is refused. A sign may stand before the prefix, and blanks
// before the number but not after the sign.
INSTANTIATE_TEST_SUITE_P(Values, IniIntegerTable, testing::Values(
    IntegerCase{"2", 2}, IntegerCase{"  7", 7}, IntegerCase{"+5", 5}, IntegerCase{"-1", -1},
    IntegerCase{"0x3", 3}, IntegerCase{"0X1f", 31}, IntegerCase{"$FF", 255}, IntegerCase{"x10", 16},
    IntegerCase{"X10", 16}, IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$80000000", INT32_MIN},
    IntegerCase{"$000000001", 1}, IntegerCase{"-$2", -2}, IntegerCase{"2147483647", INT32_MAX},
    IntegerCase{"-2147483648", INT32_MIN},
    IntegerCase{"", std::nullopt}, IntegerCase{"2147483648", std::nullopt},
    IntegerCase{"-2147483649", std::nullopt}, IntegerCase{"$123456789", std::nullopt},
    IntegerCase{"$", std::nullopt}, IntegerCase{"0x", std::nullopt}, IntegerCase{"3a", std::nullopt},
    IntegerCase{"1.0", std::nullopt}, IntegerCase{"- 1", std::nullopt}, IntegerCase{"abc", std::nullopt}));

TEST(IniFile, FileWrittenFromNothingHoldsTwoLines)
{
    TempFolder dir;
    const auto path = (dir / "Settings.ini").string();
    WriteIniInteger(path, "Printer", "Printer", 2);
    EXPECT_EQ(ReadFileText(path), "[Printer]\nPrinter=2\n");
    // The default of -7 differs from what was written, so falling back to it cannot pass for a
    // successful read.
    EXPECT_EQ(ReadIniInteger(path, "Printer", "Printer", -7), 2);
}

TEST(IniFile, WritingKeepsEverythingElse)
{
    TempFolder dir;
    const auto path = dir / "Settings.ini";
    // Section and key match in any letter case, and only inside the right section, so the 9 under
    // [Window] stays. The text up to the equals sign is kept with its blanks, the rest of the line
    // is replaced, and the line keeps its \r\n ending.
    WriteText(path, "; made by hand\r\n[Window]\r\nPrinter=9\r\n\r\n[printer]\r\nOther = x\r\n printer = 4 \r\n; end\r\n");
    WriteIniInteger(path.string(), "Printer", "Printer", 1);
    EXPECT_EQ(ReadFileText(path), "; made by hand\r\n[Window]\r\nPrinter=9\r\n\r\n[printer]\r\nOther = x\r\n printer =1\r\n; end\r\n");
    EXPECT_EQ(ReadIniInteger(path.string(), "Printer", "Printer", -7), 1);

    // A missing key goes after the last filled line of its section, before the blank line that
    // separates it from the next one. The missing line break at the end of the file stays missing.
    WriteText(path, "[Printer]\nOther=1\n\n[Next]\nPrinter=5");
    WriteIniInteger(path.string(), "Printer", "Printer", 3);
    EXPECT_EQ(ReadFileText(path), "[Printer]\nOther=1\nPrinter=3\n\n[Next]\nPrinter=5");

    // Here the section is appended, so the unfinished last line first needs a line break, or the
    // header would run into A=1.
    WriteText(path, "[Next]\nA=1");
    WriteIniInteger(path.string(), "Printer", "Printer", 0);
    EXPECT_EQ(ReadFileText(path), "[Next]\nA=1\n[Printer]\nPrinter=0\n");
}

TEST(IniFile, MissingOrUnreadableValuesFallBack)
{
    TempFolder dir;
    const auto path = dir / "Settings.ini";
    EXPECT_EQ(ReadIniInteger(path.string(), "Printer", "Printer", 5), 5);  // no file
    // These cover a missing section, a missing key, a key without equals sign or value, a value
    // that is no number, and bytes that are not valid text. Each must give the default and not an
    // exception.
    for (const char* text : {"", "[Printer]\n", "[Printer]\nPrinter\n", "[Printer]\nPrinter=\n",
                             "[Printer]\nPrinter=zwei\n", "[Other]\nPrinter=1\n",
                             "\x01\xff\xfe[Printer\x01\nPrinter=\x80\n"}) {
        WriteText(path, text);
        EXPECT_EQ(ReadIniInteger(path.string(), "Printer", "Printer", 5), 5) << text;
    }
    std::filesystem::create_directory(dir / "Folder.ini");
    EXPECT_EQ(ReadIniInteger((dir / "Folder.ini").string(), "Printer", "Printer", 5), 5);
}

TEST(IniFile, UnwritablePlacesFailWithThePathAndKeepTheFile)
{
    TempFolder dir;
    std::filesystem::create_directory(dir / "Settings.ini");
    const std::string asFolder = (dir / "Settings.ini").string();
    EXPECT_EQ(FailureOf([&] { WriteIniInteger(asFolder, "Printer", "Printer", 1); }),
              "In " + asFolder + " kann nicht geschrieben werden");
    EXPECT_THROW(WriteIniInteger((dir / "missing" / "Settings.ini").string(), "Printer", "Printer", 1), Exception);
    // The one entry is the folder named Settings.ini made above. A temporary file left by either
    // failed write would be a second.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";
}

// A settings file kept elsewhere through symbolic links (a dotfiles folder, one shared
// file): the file at the end of the chain is written, and every link stays as it was.
struct LinkCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    std::string name;
    // Links made in the folder: their path, and what they hold ("{dir}" is the folder).
    std::vector<std::pair<std::string, std::string>> links;
    std::string target;  // the file the chain ends at; "" when writing must fail
    bool targetExists = true;
};

// GoogleTest finds this by argument type and uses it to show the parameter in its messages. It has
// to stay in the namespace of LinkCase.
void PrintTo(const LinkCase& row, std::ostream* out)
{
    *out << row.name;
}

class SettingsThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(SettingsThroughLinks, WriteTheFileAtTheEndAndKeepTheLinks)
{
    const LinkCase& row = GetParam();
    TempFolder dir;
    for (const char* folder : {"app", "dotfiles", "dotfiles/sub"})
        std::filesystem::create_directory(dir / folder);
    const std::string kept = "; mine\n[Printer]\nPrinter=0\n";
    // For a dangling link the file must not exist yet, so that the write itself has to create it.
    if (!row.target.empty() && row.targetExists)
        WriteText(dir / row.target, kept);
    // The pair is copied, so filling in the folder leaves the shared parameter unchanged and the
    // check at the end can start from the placeholder again. The 5 is the length of "{dir}".
    for (auto [link, to] : row.links) {
        if (const auto at = to.find("{dir}"); at != std::string::npos)
            to.replace(at, 5, dir.Path().string());
        // A relative target counts from the folder of the link, not from the working directory:
        // from app, ../dotfiles/current.ini leads to dotfiles, and sub/Settings.ini then counts
        // from there.
        std::filesystem::create_symlink(to, dir / link);
    }
    // Lists names only, sorted because directory order is not fixed. Comparing the lists before
    // and after a write shows any file added or lost.
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto namesBefore = entries();
    const std::string path = (dir / "app" / "Settings.ini").string();

    if (row.target.empty()) {
        // The message names the path the caller gave, not the place where the chain of links broke
        // off.
        EXPECT_EQ(FailureOf([&] { WriteIniInteger(path, "Printer", "Printer", 2); }),
                  "In " + path + " kann nicht geschrieben werden");
        EXPECT_EQ(entries(), namesBefore);
    } else {
        WriteIniInteger(path, "Printer", "Printer", 2);
        EXPECT_EQ(ReadFileText(dir / row.target), row.targetExists ? "; mine\n[Printer]\nPrinter=2\n" : "[Printer]\nPrinter=2\n");
        EXPECT_EQ(ReadIniInteger(path, "Printer", "Printer", -7), 2);
        auto expected = namesBefore;
        // Only the file the link points to may be new. It is sorted in, as entries() returns a
        // sorted list.
        if (!row.targetExists) {
            expected.push_back((dir / row.target).string());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(entries(), expected) << "no temporary file left";
    }
    // Runs after failed writes too: each link must still be a link and hold the same text, which a
    // write that replaced the link with a file would break.
    for (auto [link, to] : row.links) {
        if (const auto at = to.find("{dir}"); at != std::string::npos)
            to.replace(at, 5, dir.Path().string());
        ASSERT_TRUE(std::filesystem::is_symlink(dir / link)) << link;
        EXPECT_EQ(std::filesystem::read_symlink(dir / link).string(), to) << link;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SettingsThroughLinks, testing::Values(
    LinkCase{"absolute", {{"app/Settings.ini", "{dir}/dotfiles/Settings.ini"}}, "dotfiles/Settings.ini"},
    LinkCase{"relative_chain",
             {{"app/Settings.ini", "../dotfiles/current.ini"}, {"dotfiles/current.ini", "sub/Settings.ini"}},
             "dotfiles/sub/Settings.ini"},
    // A link whose file is not there yet: the file is made where the link points.
    LinkCase{"dangling", {{"app/Settings.ini", "../dotfiles/new.ini"}}, "dotfiles/new.ini", false},
    LinkCase{"dangling_into_a_missing_folder", {{"app/Settings.ini", "../nowhere/Settings.ini"}}, ""},
    LinkCase{"loop", {{"app/Settings.ini", "other.ini"}, {"app/other.ini", "Settings.ini"}}, ""}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// Saving keeps the file the same as the user made it: a second hard link sees the new
// text, and another user's file keeps its owner, group and permissions.
TEST(IniFile, SavingKeepsHardLinksOwnerGroupAndPermissions)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempFolder dir;
    const auto path = dir / "Settings.ini";
    WriteText(path, "[Printer]\nPrinter=0\n");
    // Putting a new file in place by renaming would leave this second name on the old text. Both
    // names must see the new value and still share one file, hence the link count of 2.
    std::filesystem::create_hard_link(path, dir / "shared.ini");
    WriteIniInteger(path.string(), "Printer", "Printer", 1);
    EXPECT_EQ(ReadFileText(dir / "shared.ini"), "[Printer]\nPrinter=1\n");
    EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);

    const auto other = dir / "Other.ini";
    WriteText(other, "[Printer]\nPrinter=0\n");
    // The file now belongs to neither the test's user nor its group, so a file newly made by the
    // save would show up with the wrong ids.
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(other.c_str(), 0640), 0);
    WriteIniInteger(other.string(), "Printer", "Printer", 2);
    struct stat st {};
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask drops the file type bits from st_mode, leaving the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileText(other), "[Printer]\nPrinter=2\n");
}

TEST(Settings, LoadSelectsTheStoredPrinterAndSaveWritesItsIndex)
{
    TempFolder dir;
    const auto path = (dir / "Settings.ini").string();
    FakePrinter printer;
    EXPECT_EQ(LoadSettings(printer, path), "Beta");  // no file: the default printer
    printer.SetPrinterIndex(2);
    SaveSettings(printer, path);

    // A fresh printer object starts on its default again, so Gamma can only have come from the
    // file.
    FakePrinter next;
    EXPECT_EQ(LoadSettings(next, path), "Gamma");
    EXPECT_EQ(next.PrinterIndex(), 2);

    // A stored -1 stands for the default printer and is not an error, unlike the 7 in the next
    // test.
    WriteText(path, "[Printer]\nPrinter=-1\n");
    FakePrinter fallback;
    EXPECT_EQ(LoadSettings(fallback, path), "Beta");
}

TEST(Settings, StoredIndexOutOfRangeIsRefusedAndOverwrittenAtTheNextSave)
{
    TempFolder dir;
    const auto path = (dir / "Settings.ini").string();
    WriteText(path, "[Printer]\nPrinter=7\n");
    FakePrinter printer;
    EXPECT_EQ(FailureOf([&] { LoadSettings(printer, path); }), "Druckerindex außerhalb des zulässigen Bereichs");
    // The refused load must leave the selection on the default, index 1, because the save that
    // follows writes this index over the bad 7.
    EXPECT_EQ(printer.PrinterIndex(), 1);
    SaveSettings(printer, path);
    EXPECT_EQ(ReadFileText(path), "[Printer]\nPrinter=1\n");
}

TEST(Settings, NoPrinterWritesNothing)
{
    TempFolder dir;
    const auto path = (dir / "Settings.ini").string();
    WriteText(path, "[Printer]\nPrinter=0\n");
    FakePrinter printer;
    // Both the names and the default go, as on a system without printers. Load and save must then
    // throw, and the stored 0 must survive for when printers are back.
    printer.names.clear();
    printer.defaultIndex = -1;
    EXPECT_THROW(LoadSettings(printer, path), Exception);
    EXPECT_THROW(SaveSettings(printer, path), Exception);
    EXPECT_EQ(ReadFileText(path), "[Printer]\nPrinter=0\n");
}
