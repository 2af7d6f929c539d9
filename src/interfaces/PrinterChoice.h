#pragma once
// What the print dialog needs of the printer object: its device settings to work on,
// the printer's own options shown in the dialog, and the printer chosen there taken
// over.
#include <memory>

class QPrinter;
class QWidget;

class PrinterChoice {
public:
    virtual ~PrinterChoice() = default;
    // A copy of the device settings held: whatever is chosen on it changes nothing
    // until AdoptDialogChoice takes it.
    virtual std::unique_ptr<QPrinter> DialogSettings() = 0;
    // Qt's printer properties (the print dialog's "Properties", for the printer the
    // settings are for) show the printer's defaults: this sets their paper, job
    // options and the printer's own options to those of settings, so that confirming
    // them unchanged keeps them. True when they offer the colour mode (the printer's
    // own colour option), which Qt otherwise sets to colour.
    virtual bool ShowInProperties(QWidget& properties, const QPrinter& settings) = 0;
    // The printer chosen on a DialogSettings copy becomes the current one, with the
    // settings set there. Refused with "Druckvorgang läuft" while a document is open.
    virtual void AdoptDialogChoice(std::unique_ptr<QPrinter> choice) = 0;
};
