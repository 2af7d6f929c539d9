// The resolution a job is printed at, read from its options as CUPS and PPDs write
// them, and the one its page is laid out at on a destination.
#include "PrintResolution.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    // Empty when the text must be refused.
    std::optional<DotsPerInch> parsed;
};

// Each axis is converted and rounded by itself: 236 dots per centimetre are 599.44 per inch, so
// 599, while 118 give 300. The refused rows pin down the form: the unit in lower case right after
// the number, a number on both sides of the x, and none that is zero, negative or as large as
// 100000.
const ParseCase kParse[] = {
    {"300dpi", DotsPerInch{300, 300}},
    {"600x600dpi", DotsPerInch{600, 600}},
    {"300x600dpi", DotsPerInch{300, 600}},
    {"1200x600dpi", DotsPerInch{1200, 600}},
    {"118dpc", DotsPerInch{300, 300}},  // 118 * 2.54 = 299.72
    {"236x118dpcm", DotsPerInch{599, 300}},
    {"", std::nullopt},
    {"dpi", std::nullopt},
    {"300", std::nullopt},
    {"300 dpi", std::nullopt},
    {"300DPI", std::nullopt},
    {"300x", std::nullopt},
    {"300xdpi", std::nullopt},
    {"0dpi", std::nullopt},
    {"-300dpi", std::nullopt},
    {"300x0dpi", std::nullopt},
    {"100000dpi", std::nullopt},
    {"FastRes1200", std::nullopt},
};

TEST(ParseResolution, TakesTheFormsCupsAndPpdsWrite)
{
    for (const ParseCase& c : kParse)
        EXPECT_EQ(ParseResolution(c.text), c.parsed) << '"' << c.text << '"';
}

struct LayoutCase {
    const char* what;
    // A name may stand here twice; one row expects the later value to win.
    JobOptionList options;
    int dpi;
};

// A destination of 600 dpi by default that offers 300, 600, 1200 and 1200 x 600 dpi.
const DestinationResolutions kOffering{600, {{300, 300}, {600, 600}, {1200, 1200}, {1200, 600}}};

// Offers are matched as pairs, across then down: 1200x600 is listed, while 600x1200 is not and
// falls back to 600. 118dpc is taken because it rounds to 300 x 300. In the last row the
// unreadable Resolution still hides the printer-resolution of 300, so the default stands.
const LayoutCase kLayout[] = {
    {"nothing chosen", {{"media", "A4"}, {"sides", "one-sided"}}, 600},
    {"the PPD's option", {{"media", "A4"}, {"Resolution", "300dpi"}}, 300},
    {"the IPP option", {{"printer-resolution", "1200dpi"}}, 1200},
    {"per centimetre", {{"printer-resolution", "118dpc"}}, 300},
    {"across and down written out", {{"Resolution", "300x300dpi"}}, 300},
    {"across and down differing: the dots across", {{"Resolution", "1200x600dpi"}}, 1200},
    {"the PPD's option before the IPP one", {{"Resolution", "300dpi"}, {"printer-resolution", "1200dpi"}}, 300},
    {"the same after it", {{"printer-resolution", "1200dpi"}, {"Resolution", "300dpi"}}, 300},
    {"the PPD's option under another name", {{"JCLResolution", "1200dpi"}}, 1200},
    {"the option's name in any case", {{"resolution", "300dpi"}}, 300},
    {"the last value of a name", {{"Resolution", "1200dpi"}, {"Resolution", "300dpi"}}, 300},
    {"not offered", {{"Resolution", "150dpi"}}, 600},
    {"not offered that way", {{"Resolution", "600x1200dpi"}}, 600},
    {"no resolution", {{"Resolution", "FastRes1200"}, {"printer-resolution", "300dpi"}}, 600},
};

TEST(LayoutResolution, TheChosenOneWhenOfferedElseTheDefault)
{
    for (const LayoutCase& c : kLayout)
        EXPECT_EQ(LayoutResolution(c.options, kOffering), c.dpi) << c.what;
    // A destination that lists nothing it offers takes any choice.
    EXPECT_EQ(LayoutResolution({{"Resolution", "150dpi"}}, {300, {}}), 150);
    // With no choice made, an empty list of offers still leaves the default.
    EXPECT_EQ(LayoutResolution({}, {300, {}}), 300);
}

}  // namespace
