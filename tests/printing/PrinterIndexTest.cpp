// The printer list and the rules of PrinterIndex, against a private CUPS.
#include "CupsPrinterInternals.h"
#include "PrintSystemTest.h"

#include <QPrinter>

#include <optional>

namespace {

// Both messages are compared whole with the text FailureOf returns, so a change of wording in the
// printer object fails these tests.
const std::string kOutOfRange = "Druckerindex außerhalb des zulässigen Bereichs";
const std::string kNoDefault = "Zur Zeit ist kein Standard-Drucker gewählt";

// Needs a print system of its own because it adds a queue. The list belongs to the printer object:
// the first object keeps its two names, while a new one sees three. "Aardvark" sorts to the front,
// so reading the list again would shift the position of every printer already listed.
TEST_F(PrintSystemTest, PrintersAreCupsDestinationsInCupsOrderReadOnce)
{
    CupsPrinter printer(inPlace_);
    EXPECT_EQ(printer.Printers(), (std::vector<std::string>{"Generic-PDF", "Office-A4"}));
    cups_.AddQueue("Aardvark", PrivateCups::Model::A4300dpi);
    EXPECT_EQ(printer.Printers(), (std::vector<std::string>{"Generic-PDF", "Office-A4"}));
    EXPECT_EQ(CupsPrinter(inPlace_).Printers(), (std::vector<std::string>{"Aardvark", "Generic-PDF", "Office-A4"}));
}

TEST_F(SharedPrintSystemTest, IndexRules)
{
    // The default is put at position 1 so that selecting it can't be mistaken for taking the first
    // printer in the list.
    cups_.SetDefault("Office-A4");  // position 1
    struct Case {
        const char* what;
        std::optional<int> set;  // nothing: only read PrinterIndex
        int expected;
        std::optional<std::string> error;
    };
    // With two printers the valid positions are 0 and 1, and -1 stands for the default. A refused
    // index selects nothing: after 2 fails, reading PrinterIndex selects the default and gives 1.
    const Case cases[] = {
        {"reading selects the default", std::nullopt, 1, std::nullopt},
        {"-1 selects the default", -1, 1, std::nullopt},
        {"a listed position", 0, 0, std::nullopt},
        {"the last position", 1, 1, std::nullopt},
        {"one past the end", 2, 1, kOutOfRange},
        {"below -1", -2, 1, kOutOfRange},
        {"far beyond", 1000, 1, kOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so that no selection carries over from the case before.
        CupsPrinter printer(inPlace_);
        const auto error = FailureOf([&] {
            if (c.set)
                printer.SetPrinterIndex(*c.set);
        });
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(printer.PrinterIndex(), c.expected);
    }
}

TEST_F(PrintSystemTest, WithoutAnyPrinterEveryUseOfThePrinterFails)
{
    cups_.DeleteQueue(kGenericPdf.name);  // the default
    cups_.DeleteQueue(kOfficeA4.name);
    CupsPrinter printer(inPlace_);
    EXPECT_TRUE(printer.Printers().empty());
    EXPECT_EQ(FailureOf([&] { printer.PrinterIndex(); }), kNoDefault);
    EXPECT_EQ(FailureOf([&] { printer.SetPrinterIndex(-1); }), kNoDefault);
    // Position 0 of an empty list is reported as a missing default, not as out of range.
    EXPECT_EQ(FailureOf([&] { printer.SetPrinterIndex(0); }), kNoDefault);
    EXPECT_EQ(FailureOf([&] { printer.PageWidth(); }), kNoDefault);
    EXPECT_EQ(FailureOf([&] { printer.PageHeight(); }), kNoDefault);
    EXPECT_EQ(FailureOf([&] { printer.BeginDoc(); }), kNoDefault);
    // The failed BeginDoc must not leave a document open.
    EXPECT_FALSE(printer.Printing());
}

// Queues installed, none of them the default (CUPS makes none by itself): wherever the
// default would be selected, the first listed printer is, with its own default
// settings (Letter, where Qt would keep A4), and every listed queue prints.
TEST_F(PrintSystemTest, WithoutDefaultTheFirstListedPrinterStandsIn)
{
    // Choosing the second queue before clearing the default makes a remembered default show up as
    // position 1 instead of 0.
    cups_.SetDefault(kOfficeA4.name);
    cups_.ClearDefault();
    struct Case {
        const char* what;
        void (*use)(CupsPrinter&);
        const QueueGeometry& printsTo;
    };
    const Case cases[] = {
        {"reading PrinterIndex", [](CupsPrinter& printer) { printer.PrinterIndex(); }, kGenericPdf},
        {"-1", [](CupsPrinter& printer) { printer.SetPrinterIndex(-1); }, kGenericPdf},
        {"page figures", [](CupsPrinter& printer) { printer.PageWidth(); }, kGenericPdf},
        {"a listed position", [](CupsPrinter& printer) { printer.SetPrinterIndex(1); }, kOfficeA4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CupsPrinter printer(inPlace_);
        ASSERT_EQ(FailureOf([&] { c.use(printer); }), std::nullopt);
        EXPECT_EQ(printer.Printers()[std::size_t(printer.PrinterIndex())], c.printsTo.name);
        // Holds for the Office-A4 case too: the first printer's Letter is kept when position 1 is
        // chosen, although that queue's own paper is A4.
        EXPECT_EQ(CupsPrinterInternals::Device(printer).pageLayout().pageSize().id(), QPageSize::Letter);
        // Even an empty page makes a job, and the job names the queue that really received it.
        EXPECT_EQ(PrintOne(printer, [](PageCanvas&) {}).printer, c.printsTo.name);
    }

    // With no default, -1 must also undo an earlier choice: from position 1 with 3 copies back to
    // position 0 with 1 copy. The page figures show that the device changed as well, 4800 x 6000
    // dots at 600 dpi.
    CupsPrinter printer(inPlace_);
    printer.SetPrinterIndex(1);
    CupsPrinterInternals::Device(printer).setCopyCount(3);
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.PrinterIndex(), 0);
    EXPECT_EQ(CupsPrinterInternals::Device(printer).copyCount(), 1);
    EXPECT_EQ(printer.PageWidth(), kGenericPdf.pageWidth);
    EXPECT_EQ(printer.PageHeight(), kGenericPdf.pageHeight);
}

TEST_F(PrintSystemTest, DefaultMissingFromTheListCountsAsNoDefault)
{
    CupsPrinter printer(inPlace_);
    // Reads the list before the new queue exists. Read later, it would hold "Late-Queue" between
    // the other two, and the index would be 1.
    printer.Printers();
    cups_.AddQueue("Late-Queue", PrivateCups::Model::A4300dpi);
    cups_.SetDefault("Late-Queue");
    EXPECT_EQ(printer.PrinterIndex(), 0);  // the first listed stands in
}

TEST_F(SharedPrintSystemTest, ListedPositionKeepsTheSettingsAndTheDefaultResetsThem)
{
    CupsPrinter printer(inPlace_);
    // Reading the index selects the default, so the settings changed below are made on a selected
    // printer.
    ASSERT_EQ(printer.PrinterIndex(), 0);  // Generic-PDF, Letter
    CupsPrinterInternals::Device(printer).setPageOrientation(QPageLayout::Landscape);
    CupsPrinterInternals::Device(printer).setCopyCount(3);

    printer.SetPrinterIndex(1);
    EXPECT_EQ(CupsPrinterInternals::Device(printer).printerName(), "Office-A4");
    EXPECT_EQ(CupsPrinterInternals::Device(printer).pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(CupsPrinterInternals::Device(printer).pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(CupsPrinterInternals::Device(printer).copyCount(), 3);

    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.PrinterIndex(), 0);
    EXPECT_EQ(CupsPrinterInternals::Device(printer).pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(CupsPrinterInternals::Device(printer).pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(CupsPrinterInternals::Device(printer).copyCount(), 1);
}

}  // namespace
