#pragma once
// The printer object on Qt Print Support and CUPS.
//
// Printers lists the CUPS destinations, read once at first use. The current printer
// and its device settings (paper, orientation, copies, duplex and the CUPS options of
// the print dialog) are held in a QPrinter. A document is written as a one-page PDF
// into a temp file, laid out as Qt lays out a page on that QPrinter, each image in the
// leanest lossless form its pixels allow (see ImageForPdf); EndDoc hands it to CUPS,
// with the settings it was laid out with, and checks CUPS' answer. Page figures are
// at the resolution the job is printed at (the one chosen in the print dialog's
// printer options when the queue offers it, else the queue's own default) and within
// the queue's own margins for the paper and orientation set (see PrintableArea).
//
// Errors are Exception with these German texts:
//   "Druckerindex außerhalb des zulässigen Bereichs"  SetPrinterIndex outside the list
//   "Zur Zeit ist kein Standard-Drucker gewählt"      no printer listed (for a default
//                                                     not set or not listed, the first
//                                                     listed printer stands in)
//   "Systemfehler.  Code: %d.\n<text>"               the print system cannot answer the
//                                                     question for the default printer,
//                                                     or is gone or breaks off while
//                                                     EndDoc hands a job over
//                                                     (unreachable scheduler: 1282)
//   "Druckvorgang läuft"                              selecting a printer, BeginDoc or
//                                                     AdoptDialogChoice while a document
//                                                     is open
//   "Drucker druckt gerade nicht"                     EndDoc/Canvas without a document
//   "Ausgewählter Drucker ist ungültig"               the current printer cannot be asked
//                                                     for its resolution
//   "Zu wenig Arbeitsspeicher"                        no memory left to put an image into
//                                                     the page
//   CUPS' own message                                 a job CUPS refuses at EndDoc (at
//                                                     EndDocWhenRoom unless it refuses
//                                                     it only for want of room)
//   the system's message                              the temp file cannot be written
#include "Printer.h"
#include "PrinterChoice.h"
#include "WorkRunner.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PrintDocument;
class PrinterDevice;
class PrinterList;
class QPrinter;
struct DocumentSetup;

class CupsPrinter : public Printer, public PrinterChoice {
public:
    // Runs the long parts through runner, which must outlive the printer object: drawing
    // a large image (the user's input held back meanwhile) and EndDoc's hand-over of the
    // job to CUPS (every event handled meanwhile, unless an outer stretch of work holds
    // the user's input; Printing() is still true then).
    explicit CupsPrinter(WorkRunner& runner);
    // A document still open is dropped, as a failed one is: nothing half-drawn reaches
    // the printer, and its temp file is removed.
    ~CupsPrinter() override;
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    // CUPS' destinations in its order, read at the first call and kept; entries added
    // by AdoptDialogChoice come last. Empty when the print system cannot be asked.
    const std::vector<std::string>& Printers() override;
    // Selects the default printer, with its default settings, when none is chosen yet.
    // Wherever the default printer is selected, the first listed printer stands in for
    // a default that is not set or not listed.
    int PrinterIndex() override;
    // -1: the default printer with its default settings. A listed position keeps the
    // settings held (it first selects the default when none is chosen yet, as reading
    // PrinterIndex does).
    void SetPrinterIndex(int index) override;
    // Printable area in device pixels at the resolution the job is printed at, for the
    // paper and orientation set. Selects the default printer when none is chosen.
    int PageWidth() override;
    int PageHeight() override;

    // True from BeginDoc until EndDoc has handed the job over (or Abort).
    bool Printing() const override;
    void BeginDoc() override;
    void EndDoc() override;
    // As EndDoc, but a job the scheduler refuses only for want of room (it holds as many
    // unfinished jobs as it allows: client-error-not-possible from a destination without
    // a quota, told by what the scheduler reports) waits for room: wait hears that on the
    // window's thread, and the job is offered again about once a second, every event
    // handled meanwhile, until the scheduler takes it or refuses it otherwise (which
    // throws as EndDoc does). False when the wait was given up: nothing was sent and the
    // temp file is removed. Printing() is true until it returns.
    bool EndDocWhenRoom(JobRoomWait& wait) override;
    // Drops the open document: nothing is sent. Does nothing without one.
    void Abort() override;
    PageCanvas& Canvas() override;
    int LastJobId() const override { return lastJobId_; }
    // Asks the scheduler this thread talks to now (server, user, encryption), with
    // one Get-Jobs for the jobs asked about and one Get-Printer-Attributes for each
    // queue they wait at (see JobWatch).
    std::shared_ptr<JobQuestion> JobQuestions() override;
    // A document laid out as BeginDoc would lay it out now, its temp file written, its
    // destination and job options fixed; its canvas puts images into the page on the
    // calling thread. It may outlive the printer object.
    std::unique_ptr<PreparedDocument> PrepareDocument() override;
    // Opens a document this printer object prepared, when BeginDoc would now lay out
    // the same page for the same job (destination, resolution, printable area, paper
    // and orientation, colour mode, job options).
    bool BeginPrepared(std::unique_ptr<PreparedDocument> prepared) override;

    // A copy of the device settings held, for the print dialog to work on: whatever is
    // chosen there changes nothing here until AdoptDialogChoice takes it.
    std::unique_ptr<QPrinter> DialogSettings() override;
    // Qt's printer properties show the paper, job options and printer options of
    // settings (a DialogSettings copy) instead of the printer's defaults.
    bool ShowInProperties(QWidget& properties, const QPrinter& settings) override;
    // The printer chosen in the print dialog (on a DialogSettings copy) becomes the
    // current one, with the settings set there. It takes the position of its name in
    // Printers, or a new entry "<name> an <device URI>" appended to the list. Refused
    // with "Druckvorgang läuft" while a document is open: nothing changes then.
    void AdoptDialogChoice(std::unique_ptr<QPrinter> choice) override;

private:
    // The tests reach the upload watcher, the device settings and the resolution
    // through it (CupsPrinterInternals.h, not for the layers above).
    friend struct CupsPrinterInternals;

    void SelectDefault();
    void SelectListed(int index);
    // The current printer's destination; selects the default printer when none is chosen.
    const std::string& CurrentDestination();
    void CheckNotPrinting() const;
    // The current printer's settings as a document opened now would be made of.
    DocumentSetup CurrentSetup();
    // Hands the open document over as EndDoc does, waiting with wait (when given) while
    // the scheduler has no room; returns the job's id, 0 when the wait was given up.
    int HandOver(JobRoomWait* wait);

    std::unique_ptr<PrinterList> list_;
    int index_ = -1;  // the current printer's entry in list_; -1: none chosen yet
    std::unique_ptr<PrinterDevice> device_;
    std::unique_ptr<PrintDocument> document_;
    bool submitting_ = false;
    WorkRunner& runner_;
    // Called on the uploading thread between the pieces of every job EndDoc hands over,
    // to watch an upload under way.
    std::function<void()> uploadWatcher_;
    int lastJobId_ = 0;
};
