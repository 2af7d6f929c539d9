#pragma once
// Device settings (QPrinter) made for a printer, and a second QPrinter with the device
// settings of another: for the print dialog to work on, so that a document open on the
// first keeps the settings it was laid out with.
#include <QPrinter>

#include <memory>

class QPrinterInfo;

// A high-resolution device on the printer Qt describes in info, with Qt's settings
// for it; a device on no printer in particular when info is null (a printer Qt does
// not know).
std::unique_ptr<QPrinter> DeviceOn(const QPrinterInfo& info);

// The printer, paper and orientation with the margins, copies, collate, page order,
// duplex, colour mode, resolution, full-page mode and the CUPS options the print
// dialog stored.
std::unique_ptr<QPrinter> CopyDeviceSettings(const QPrinter& device);
