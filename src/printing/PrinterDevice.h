#pragma once
// The current printer's device settings (a QPrinter: paper, orientation, copies,
// duplex, the CUPS options of the print dialog) and its page figures: the resolution
// the job is printed at (the one the print dialog's options choose, when the printer
// offers it, else the printer's default; what the printer offers and its default are
// asked of CUPS once per printer), and the printable area at that resolution.
#include "PrintResolution.h"
#include "Rect.h"
#include "WorkRunner.h"

#include <memory>
#include <optional>
#include <string>

class QPrinter;

class PrinterDevice {
public:
    // The resolution is asked of the print system through runner: a remote or busy
    // scheduler may take its time to answer.
    explicit PrinterDevice(WorkRunner& runner);
    ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    // The destination's own defaults, its default paper included (Qt would keep its
    // own A4).
    void UseDefaultsOf(const std::string& destination);
    // Another printer with the settings held: Qt keeps paper, orientation and copies
    // across the change; a printer Qt does not know leaves the settings as they are.
    void SwitchTo(const std::string& destination);
    // Settings chosen elsewhere (the print dialog's) for their own printer.
    void Adopt(std::unique_ptr<QPrinter> settings);

    // The settings held; a device on no printer until one is chosen. The reference
    // stays valid until UseDefaultsOf or Adopt replace the settings.
    QPrinter& Settings();

    // The resolution a job on destination, which must be the printer the settings are
    // for, is printed at with the options set now, in dots per inch (see
    // LayoutResolution); set on the settings as well.
    int Resolution(const std::string& destination);
    // The printable area in device pixels at that resolution, for the paper and
    // orientation set (see PrintableArea).
    Rect Printable(const std::string& destination);

private:
    // The printer changed: its resolutions are asked for anew.
    void ForgetResolutions();

    WorkRunner& runner_;
    std::unique_ptr<QPrinter> device_;
    std::optional<DestinationResolutions> resolutions_;  // nothing: not yet asked for the current printer
    unsigned changes_ = 0;  // counts changes of printer: an answer for one before is not kept
};
