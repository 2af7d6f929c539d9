/*
 * Checks two text functions with tables of input and expected output: one finishes a message for
 * an error box, the other derives a title from a program's path.
 */
#include "ErrorText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* message;
    const char* shown;
};

TEST(ErrorBoxText, FullStopIsAddedUnlessTheLastCharacterIsAtOrBelowIt)
{
    // The full stop is 0x2E: the apostrophe 0x27 is below it and stays, the slash 0x2F is above
    // and gains one. The last byte of a final ä is above 0x7F and must not be compared as a
    // negative char.
    const TextCase cases[] = {
        {"", ""},
        {"x", "x."},
        {"x.", "x."},
        {"x'", "x'"},
        {"x)", "x)"},
        {"x ", "x "},
        {"x\n", "x\n"},
        {"x-", "x-"},
        {"x!", "x!"},
        {"x/", "x/."},
        {"x:", "x:."},
        {"Druckvorgang läuft", "Druckvorgang läuft."},
        {"Ordner ä", "Ordner ä."},
        {"Unable to open file '/tmp/a.tif'", "Unable to open file '/tmp/a.tif'"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << '"' << c.message << '"';
}

TEST(ApplicationTitle, FileNameUpToItsFirstFullStopWithTheRestInLowerCase)
{
    // Folders are cut off first, so the full stop in some.dir does no harm. The first letter keeps
    // its case: mIxEd.Case gives mixed.
    const TextCase cases[] = {
        {"Korvadel", "Korvadel"},
        {"KORVADEL.EXE", "Korvadel"},
        {"my.prog.exe", "my"},
        {"x", "x"},
        {"/usr/local/bin/Korvadel", "Korvadel"},
        {"/opt/some.dir/KORVADEL", "Korvadel"},
        {"/work/build/tests/ui_tests", "ui_tests"},
        {"korvadel", "korvadel"},
        {"mIxEd.Case", "mixed"},
        {".hidden", ""},
        {"", ""},
        {"/usr/bin/", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ApplicationTitle(c.message), c.shown) << '"' << c.message << '"';
}

}
