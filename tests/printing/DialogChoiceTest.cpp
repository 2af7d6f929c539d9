// Taking over the printer chosen in the print dialog (the dialog sets it on Device()).
#include "PrintSystemTest.h"
#include "TPrinter.h"

namespace {

TEST_F(PrintSystemTest, ListedChoiceTakesItsPositionWithTheDialogSettings)
{
    TPrinter printer;
    ASSERT_EQ(printer.PrinterIndex(), 0);
    printer.Device().setPrinterName("Office-A4");
    printer.Device().setPageSize(QPageSize(QPageSize::A4));
    printer.AdoptDialogChoice();
    EXPECT_EQ(printer.PrinterIndex(), 1);
    EXPECT_EQ(printer.Printers().size(), 2u);
    EXPECT_EQ(printer.PageWidth(), kOfficeA4.pageWidth);
    EXPECT_EQ(printer.PageHeight(), kOfficeA4.pageHeight);
    EXPECT_EQ(PrintOne(printer, [](TCanvas&) {}).printer, "Office-A4");
}

TEST_F(PrintSystemTest, UnlistedChoiceIsAppendedWithItsDeviceUri)
{
    TPrinter printer;
    printer.PrinterIndex();
    cups_.AddQueue("Late-Queue", PrivateCups::Model::A4300dpi);
    printer.Device().setPrinterName("Late-Queue");
    printer.AdoptDialogChoice();
    EXPECT_EQ(printer.Printers(),
              (std::vector<std::string>{"Generic-PDF", "Office-A4", "Late-Queue an file:///dev/null"}));
    EXPECT_EQ(printer.PrinterIndex(), 2);
    EXPECT_EQ(PrintOne(printer, [](TCanvas&) {}).printer, "Late-Queue");

    printer.SetPrinterIndex(0);
    printer.SetPrinterIndex(2);
    EXPECT_EQ(PrintOne(printer, [](TCanvas&) {}).printer, "Late-Queue");
}

}  // namespace
