#include "Exception.h"
#include "FakePrinter.h"
#include "IniFile.h"
#include "Settings.h"
#include "TiffFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;
};

class IniIntegerTable : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniIntegerTable, Parses)
{
    EXPECT_EQ(ParseIniInteger(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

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
    EXPECT_EQ(ReadText(path), "[Printer]\nPrinter=2\n");
    EXPECT_EQ(ReadIniInteger(path, "Printer", "Printer", -7), 2);
}

TEST(IniFile, WritingKeepsEverythingElse)
{
    TempFolder dir;
    const auto path = dir / "Settings.ini";
    WriteText(path, "; made by hand\r\n[Window]\r\nPrinter=9\r\n\r\n[printer]\r\nOther = x\r\n printer = 4 \r\n; end\r\n");
    WriteIniInteger(path.string(), "Printer", "Printer", 1);
    EXPECT_EQ(ReadText(path), "; made by hand\r\n[Window]\r\nPrinter=9\r\n\r\n[printer]\r\nOther = x\r\n printer =1\r\n; end\r\n");
    EXPECT_EQ(ReadIniInteger(path.string(), "Printer", "Printer", -7), 1);

    WriteText(path, "[Printer]\nOther=1\n\n[Next]\nPrinter=5");
    WriteIniInteger(path.string(), "Printer", "Printer", 3);
    EXPECT_EQ(ReadText(path), "[Printer]\nOther=1\nPrinter=3\n\n[Next]\nPrinter=5");

    WriteText(path, "[Next]\nA=1");
    WriteIniInteger(path.string(), "Printer", "Printer", 0);
    EXPECT_EQ(ReadText(path), "[Next]\nA=1\n[Printer]\nPrinter=0\n");
}

TEST(IniFile, MissingOrUnreadableValuesFallBack)
{
    TempFolder dir;
    const auto path = dir / "Settings.ini";
    EXPECT_EQ(ReadIniInteger(path.string(), "Printer", "Printer", 5), 5);  // no file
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
    try {
        WriteIniInteger(asFolder, "Printer", "Printer", 1);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "In " + asFolder + " kann nicht geschrieben werden");
    }
    EXPECT_THROW(WriteIniInteger((dir / "missing" / "Settings.ini").string(), "Printer", "Printer", 1), Exception);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST(Settings, PathHasTwoSeparatorsBeforeTheName)
{
    EXPECT_EQ(SettingsPath("/opt/korvadel"), "/opt/korvadel//Settings.ini");
}

TEST(Settings, LoadSelectsTheStoredPrinterAndSaveWritesItsIndex)
{
    TempFolder dir;
    const auto path = (dir / "Settings.ini").string();
    FakePrinter printer;
    EXPECT_EQ(LoadSettings(printer, path), "Beta");  // no file: the default printer
    printer.SetPrinterIndex(2);
    SaveSettings(printer, path);

    FakePrinter next;
    EXPECT_EQ(LoadSettings(next, path), "Gamma");
    EXPECT_EQ(next.PrinterIndex(), 2);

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
    try {
        LoadSettings(printer, path);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Druckerindex außerhalb des zulässigen Bereichs");
    }
    EXPECT_EQ(printer.PrinterIndex(), 1);
    SaveSettings(printer, path);
    EXPECT_EQ(ReadText(path), "[Printer]\nPrinter=1\n");
}

TEST(Settings, NoDefaultPrinterWritesNothing)
{
    TempFolder dir;
    const auto path = (dir / "Settings.ini").string();
    WriteText(path, "[Printer]\nPrinter=0\n");
    FakePrinter printer;
    printer.defaultIndex = -1;
    EXPECT_THROW(LoadSettings(printer, path), Exception);
    EXPECT_THROW(SaveSettings(printer, path), Exception);
    EXPECT_EQ(ReadText(path), "[Printer]\nPrinter=0\n");
}
