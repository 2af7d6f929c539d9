#pragma once
// A second QPrinter with the device settings of another: for the print dialog to work
// on, so that a document open on the first keeps the settings it was laid out with.
#include <QPrinter>

#include <memory>

// The printer, paper and orientation with the margins, copies, collate, page order,
// duplex, colour mode, resolution, full-page mode and the CUPS options the print
// dialog stored.
std::unique_ptr<QPrinter> CopyDeviceSettings(const QPrinter& device);
