// The small path and digit helpers the settings file and the job control rest on.
#include "FolderOf.h"
#include "HexDigit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FolderOf, EverythingBeforeTheLastSlash)
{
    struct Row {
        const char* path;
        const char* folder;
    } const rows[] = {
        {"/home/anna/scans/a.tif", "/home/anna/scans"},
        {"scans/a.tif", "scans"},
        {"/a.tif", "/"},             // in the root folder
        {"a.tif", "."},              // a bare name: the current folder
        {"", "."},
        {"/home/anna/", "/home/anna"},  // a trailing slash ends the folder
        {"//a.tif", "/"},
        {"scans\xff/a.tif", "scans\xff"},  // bytes that are no UTF-8 stay as they are
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(FolderOf(row.path), row.folder);
    }
}

TEST(HexDigit, DigitsOfBothCasesAndNothingElse)
{
    const std::string digits = "0123456789abcdefABCDEF";
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const auto at = digits.find(c);
        SCOPED_TRACE(byte);
        EXPECT_EQ(HexDigit(c), at == std::string::npos ? -1 : values[at]);
    }
}

}  // namespace
