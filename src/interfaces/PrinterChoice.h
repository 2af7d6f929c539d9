#pragma once
// What the print dialog needs of the printer object: its device settings to work on,
// and the printer chosen there taken over.
#include <memory>

class QPrinter;

class PrinterChoice {
public:
    virtual ~PrinterChoice() = default;
    // A copy of the device settings held: whatever is chosen on it changes nothing
    // until AdoptDialogChoice takes it.
    virtual std::unique_ptr<QPrinter> DialogSettings() = 0;
    // The printer chosen on a DialogSettings copy becomes the current one, with the
    // settings set there. Refused with "Druckvorgang läuft" while a document is open.
    virtual void AdoptDialogChoice(std::unique_ptr<QPrinter> choice) = 0;
};
