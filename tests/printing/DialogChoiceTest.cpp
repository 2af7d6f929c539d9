// Taking over the printer chosen in the print dialog (the dialog sets it on a copy of
// the device settings).
#include "CupsPrinterInternals.h"
#include "JobOptions.h"
#include "PrintSystemTest.h"
#include "PrinterCupsOptions.h"

#include <QPrinter>

namespace {

TEST_F(SharedPrintSystemTest, DialogWorksOnACopyOfEverySettingHeld)
{
    CupsPrinter printer(inPlace_);
    printer.SetPrinterIndex(1);
    QPrinter& device = CupsPrinterInternals::Device(printer);
    device.setPageSize(QPageSize(QPageSize::Letter));
    device.setPageOrientation(QPageLayout::Landscape);
    device.setCopyCount(3);
    device.setCollateCopies(false);
    device.setPageOrder(QPrinter::LastPageFirst);
    device.setColorMode(QPrinter::GrayScale);
    SetCupsOptions(device, {"job-priority", "80"});
    const int resolution = CupsPrinterInternals::Resolution(printer);

    const auto copy = printer.DialogSettings();
    EXPECT_EQ(copy->printerName(), "Office-A4");
    EXPECT_TRUE(copy->pageLayout().isEquivalentTo(device.pageLayout()));
    EXPECT_EQ(copy->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(copy->copyCount(), 3);
    EXPECT_FALSE(copy->collateCopies());
    EXPECT_EQ(copy->pageOrder(), QPrinter::LastPageFirst);
    EXPECT_EQ(copy->duplex(), device.duplex());
    EXPECT_EQ(copy->colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(copy->resolution(), resolution);
    EXPECT_EQ(copy->fullPage(), device.fullPage());
    EXPECT_EQ(JobOptions(*copy), JobOptions(device));

    // What the dialog changes stays in the copy until it is adopted.
    copy->setCopyCount(5);
    copy->setPageOrientation(QPageLayout::Portrait);
    EXPECT_EQ(device.copyCount(), 3);
    EXPECT_EQ(device.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(SharedPrintSystemTest, ListedChoiceTakesItsPositionWithTheDialogSettings)
{
    CupsPrinter printer(inPlace_);
    ASSERT_EQ(printer.PrinterIndex(), 0);
    auto choice = printer.DialogSettings();
    choice->setPrinterName("Office-A4");
    choice->setPageSize(QPageSize(QPageSize::A4));
    printer.AdoptDialogChoice(std::move(choice));
    EXPECT_EQ(printer.PrinterIndex(), 1);
    EXPECT_EQ(printer.Printers().size(), 2u);
    EXPECT_EQ(printer.PageWidth(), kOfficeA4.pageWidth);
    EXPECT_EQ(printer.PageHeight(), kOfficeA4.pageHeight);
    EXPECT_EQ(PrintOne(printer, [](PageCanvas&) {}).printer, "Office-A4");
}

TEST_F(PrintSystemTest, UnlistedChoiceIsAppendedWithItsDeviceUri)
{
    CupsPrinter printer(inPlace_);
    printer.PrinterIndex();
    cups_.AddQueue("Late-Queue", PrivateCups::Model::A4300dpi);
    auto choice = printer.DialogSettings();
    choice->setPrinterName("Late-Queue");
    printer.AdoptDialogChoice(std::move(choice));
    EXPECT_EQ(printer.Printers(),
              (std::vector<std::string>{"Generic-PDF", "Office-A4", "Late-Queue an file:///dev/null"}));
    EXPECT_EQ(printer.PrinterIndex(), 2);
    EXPECT_EQ(PrintOne(printer, [](PageCanvas&) {}).printer, "Late-Queue");

    printer.SetPrinterIndex(0);
    printer.SetPrinterIndex(2);
    EXPECT_EQ(PrintOne(printer, [](PageCanvas&) {}).printer, "Late-Queue");
}

// The resolution chosen in the dialog's printer options lays the page out while it stays
// chosen and the printer offers it; a page prepared at another one is not taken.
TEST_F(SharedPrintSystemTest, PageFollowsTheResolutionChosenInTheDialog)
{
    CupsPrinter printer(inPlace_);
    ASSERT_EQ(printer.PrinterIndex(), 0);  // Generic-PDF: 600 dpi, 300 and 1200 offered
    auto choose = [&](const QStringList& options) {
        auto choice = printer.DialogSettings();
        SetCupsOptions(*choice, options);
        printer.AdoptDialogChoice(std::move(choice));
    };
    choose({"Resolution", "300dpi"});
    EXPECT_EQ(CupsPrinterInternals::Resolution(printer), 300);
    EXPECT_EQ(printer.PageWidth(), kGenericPdf300dpi.pageWidth);
    EXPECT_EQ(printer.PageHeight(), kGenericPdf300dpi.pageHeight);
    auto prepared = printer.PrepareDocument();
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->PageWidth(), kGenericPdf300dpi.pageWidth);
    EXPECT_EQ(prepared->PageHeight(), kGenericPdf300dpi.pageHeight);

    // Chosen back: the queue's default again, and the page prepared at 300 dpi is dropped.
    choose({});
    EXPECT_EQ(CupsPrinterInternals::Resolution(printer), kGenericPdf.dpi);
    EXPECT_EQ(printer.PageWidth(), kGenericPdf.pageWidth);
    EXPECT_FALSE(printer.BeginPrepared(std::move(prepared)));

    // Kept on a printer that does not offer it, the printer's own applies there.
    choose({"Resolution", "1200dpi"});
    EXPECT_EQ(CupsPrinterInternals::Resolution(printer), 1200);
    printer.SetPrinterIndex(1);
    EXPECT_EQ(CupsPrinterInternals::Resolution(printer), kOfficeA4.dpi);
    printer.SetPrinterIndex(0);
    EXPECT_EQ(CupsPrinterInternals::Resolution(printer), 1200);
    prepared = printer.PrepareDocument();
    EXPECT_EQ(prepared->PageWidth(), 4 * kGenericPdf300dpi.pageWidth);
    EXPECT_TRUE(printer.BeginPrepared(std::move(prepared)));
    printer.Abort();
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(NewJobs().empty());
}

// The page selections of Qt's dialog as it stores them: each would leave a one-page job
// empty (CUPS reports it completed) or shrink its page to a part of the sheet.
TEST_F(SharedPrintSystemTest, NoPageSelectionOfTheDialogReachesAJob)
{
    const QStringList kSelections[] = {
        {"page-set", "even"},
        {"page-set", "odd"},
        {"page-ranges", "2-3"},
        {"number-up", "4", "number-up-layout", "btlr"},
        {"number-up", "2", "page-set", "even", "page-ranges", "2", "job-priority", "70"},
    };
    for (const QStringList& selection : kSelections) {
        SCOPED_TRACE(selection.join(' ').toStdString());
        CupsPrinter printer(inPlace_);
        printer.SetPrinterIndex(1);
        SetCupsOptions(CupsPrinterInternals::Device(printer), selection);
        const auto job = PrintOne(printer, [](PageCanvas&) {});
        EXPECT_EQ(job.Attribute("page-set"), "");
        EXPECT_EQ(job.Attribute("page-ranges"), "");
        EXPECT_EQ(job.Attribute("number-up"), "1");
        // Every other option still goes with the job.
        if (selection.contains("number-up-layout")) {
            EXPECT_EQ(job.Attribute("number-up-layout"), "btlr");
        }
        if (selection.contains("job-priority")) {
            EXPECT_EQ(job.Attribute("job-priority"), "70");
        }
    }
}

}  // namespace
