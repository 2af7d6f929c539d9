#pragma once
// Device settings (QPrinter) made for a printer, and a second QPrinter with the device
// settings of another: for the print dialog to work on, so that a document open on the
// first keeps the settings it was laid out with. Every printer object makes its dialog's
// copy here, so that the window's tests see the copy the program makes.
#include "PrinterCupsOptions.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

// A high-resolution device on the printer Qt describes in info, with Qt's settings
// for it; a device on no printer in particular when info is null (a printer Qt does
// not know).
inline std::unique_ptr<QPrinter> DeviceOn(const QPrinterInfo& info)
{
    return info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                         : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// The printer, paper and orientation with the margins, copies, collate, page order,
// duplex, colour mode, resolution, full-page mode and the CUPS options the print
// dialog stored.
inline std::unique_ptr<QPrinter> CopyDeviceSettings(const QPrinter& device)
{
    auto copy = DeviceOn(QPrinterInfo::printerInfo(device.printerName()));
    copy->setFullPage(device.fullPage());
    copy->setPageLayout(device.pageLayout());
    copy->setCopyCount(device.copyCount());
    copy->setCollateCopies(device.collateCopies());
    copy->setPageOrder(device.pageOrder());
    // Set only where they differ from the printer's defaults: Qt then keeps treating
    // them as defaults when another printer is chosen in the dialog.
    if (copy->duplex() != device.duplex())
        copy->setDuplex(device.duplex());
    if (copy->colorMode() != device.colorMode())
        copy->setColorMode(device.colorMode());
    copy->setResolution(device.resolution());
    SetCupsOptions(*copy, CupsOptionsOf(device));
    return copy;
}
