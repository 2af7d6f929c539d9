// Which jobs may pass CUPS' page processing by: only those on which it would change
// nothing (one copy, portrait, neutral page options).
#include "JobOptions.h"

#include <gtest/gtest.h>

namespace {

// One option list with the verdict expected for it; what is streamed into the failure message to
// tell which row went wrong.
struct ReadyCase {
    const char* what;
    JobOptionList options;
    bool ready;
};

// A key alone does not settle the verdict: number-up 1 and page-set all leave a job ready, while
// number-up 2 and page-set odd do not. An empty list is ready too.
const ReadyCase kReady[] = {
    {"our defaults", {{"media", "A4"}, {"sides", "one-sided"}}, true},
    {"what the print dialog adds on its own",
     {{"media", "Letter"}, {"sides", "two-sided-long-edge"}, {"page-set", "all"}, {"number-up", "1"},
      {"number-up-layout", "lrtb"}, {"job-priority", "50"}, {"job-hold-until", "no-hold"},
      {"job-sheets", "none,none"}, {"job-billing", ""}},
     true},
    {"no options at all", {}, true},
    {"copies", {{"media", "A4"}, {"copies", "2"}, {"Collate", "True"}}, false},
    {"landscape", {{"media", "A4"}, {"landscape", ""}}, false},
    {"odd pages only", {{"page-set", "odd"}}, false},
    {"two pages a sheet", {{"number-up", "2"}}, false},
    {"page ranges", {{"page-ranges", "1"}}, false},
    {"scaling", {{"fit-to-page", "true"}}, false},
    {"mirror", {{"mirror", "true"}}, false},
    {"a driver option", {{"media", "A4"}, {"ColorModel", "Gray"}}, false},
};

TEST(IsPrintReady, OnlyWhenCupsPageProcessingWouldChangeNothing)
{
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every row that fails.
    for (const ReadyCase& c : kReady)
        EXPECT_EQ(IsPrintReady(c.options), c.ready) << c.what;
}

}  // namespace
