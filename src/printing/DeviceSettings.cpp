#include "DeviceSettings.h"

#include "JobOptions.h"
#include "PrinterCupsOptions.h"

#include <QPrinterInfo>

std::unique_ptr<QPrinter> DeviceOn(const QPrinterInfo& info)
{
    return info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                         : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::unique_ptr<QPrinter> CopyDeviceSettings(const QPrinter& device)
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
