// No print system to reach: no printers, and the question for the default printer
// fails at once with the system's error.
#include "CupsPrinter.h"
#include "InPlaceTestRunner.h"
#include "PrintSystemTest.h"
#include "TestFiles.h"

#include <cups/cups.h>

namespace {

// Only the start of each failure is compared with this, line break included; the text after it may
// vary.
const std::string kSystemError = "Systemfehler.  Code: 1282.\n";

void ExpectNoPrintSystem()
{
    InPlaceTestRunner inPlace;
    CupsPrinter printer(inPlace);
    EXPECT_TRUE(printer.Printers().empty());
    // All four calls run on the same printer while the list is built, before the first check, so
    // an earlier failure must not change how a later call fails.
    for (const auto& failure : {FailureOf([&] { printer.PrinterIndex(); }),
                                FailureOf([&] { printer.SetPrinterIndex(-1); }),
                                FailureOf([&] { printer.PageWidth(); }), FailureOf([&] { printer.BeginDoc(); })}) {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->substr(0, kSystemError.size()), kSystemError);
        EXPECT_GT(failure->size(), kSystemError.size()) << "the system's text follows";
    }
    // The failed BeginDoc above must not leave a job open.
    EXPECT_FALSE(printer.Printing());
}

TEST_F(PrintSystemTest, StoppedSchedulerMeansNoPrinters)
{
    cups_.Stop();
    ExpectNoPrintSystem();
}

TEST(NoScheduler, SocketThatDoesNotExistMeansNoPrinters)
{
    TempFolder folder;
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string previous = getenv("CUPS_SERVER") ? getenv("CUPS_SERVER") : "";
    setenv("CUPS_SERVER", (folder / "missing.sock").c_str(), 1);
    // Makes libcups forget the server it has settled on, so the next call reads CUPS_SERVER again.
    cupsSetServer(nullptr);
    ExpectNoPrintSystem();
    setenv("CUPS_SERVER", previous.c_str(), 1);
    cupsSetServer(nullptr);
}

}  // namespace
