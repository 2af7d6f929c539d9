#pragma once
// The fake printer as the window sees a printer object: the printer (FakePrinter.h) and
// the print dialog's view of it. The device settings (paper, orientation, copies) are
// held in a QPrinter; the dialog works on a copy of them made as the program's printer
// object makes it (CopyDeviceSettings), and a choice confirmed there replaces them,
// refused with "Druckvorgang läuft" while a document is open. Qt's dialog without a
// print system lists no printer to choose, so the choice keeps the current printer.
// Header only: the tests' support library links no Qt.
#include "DeviceSettings.h"
#include "Exception.h"
#include "FakePrinter.h"
#include "PrinterChoice.h"

#include <QPrinter>

#include <memory>

class FakePrinterObject : public FakePrinter, public PrinterChoice {
public:
    FakePrinterObject() : device_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

    // The device settings held: the last choice taken from the dialog.
    const QPrinter& Device() const { return *device_; }

    std::unique_ptr<QPrinter> DialogSettings() override
    {
        return CopyDeviceSettings(*device_);
    }
    // Without a print system Qt's printer properties show nothing of a printer.
    bool ShowInProperties(QWidget&, const QPrinter&) override { return false; }
    void AdoptDialogChoice(std::unique_ptr<QPrinter> choice) override
    {
        if (Printing())
            throw Exception("Druckvorgang läuft");
        if (choice)
            device_ = std::move(choice);
    }

private:
    std::unique_ptr<QPrinter> device_;
};
