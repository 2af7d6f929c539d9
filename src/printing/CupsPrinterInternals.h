#pragma once
// What the tests of the printer object (the printing layer's, the reliability and the
// end-to-end tests) reach of it beyond its interfaces, through
// Korvadel::PrintingInternals; the program itself uses none of it.
#include "CupsPrinter.h"

#include <functional>

class QPrinter;

struct CupsPrinterInternals {
    // betweenPieces is called on the uploading thread between the pieces of every job
    // EndDoc hands over, to watch an upload under way.
    static void SetUploadWatcher(CupsPrinter& printer, std::function<void()> betweenPieces);
    // The device settings held. Read PrinterIndex first so they are the current
    // printer's. The reference stays valid until the default printer is selected again
    // or a dialog choice is adopted (both replace the settings). A document already
    // open keeps the settings it was opened with.
    static QPrinter& Device(CupsPrinter& printer);
    // The resolution in dots per inch a job on the current printer is printed at: the
    // one the print dialog's options choose (the PPD's Resolution, else printer-
    // resolution; the dots across when they differ from those down) when the printer
    // offers it, else the printer's default. Selects the default printer when none is
    // chosen.
    static int Resolution(CupsPrinter& printer);
};
