#pragma once
// What the print run needs of a printer. The real one lives in the printing layer
// (Qt Print Support + CUPS); tests of the run use a fake.
#include "Bitmap.h"
#include "JobLedger.h"
#include "Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The drawing surface of an open document, in device pixels, origin at the
// top-left corner of the printable area.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    // Draws the whole bitmap into dest in one call, at the bitmap's own resolution;
    // the device does the scaling.
    virtual void DrawScaled(const Rect& dest, const TBitmap& bitmap) = 0;
    // Copies the part src of the bitmap to dest: at the same size one bitmap pixel per
    // device pixel, into a dest of another size stretched to it. Whatever lies outside
    // the printable area is cut off.
    virtual void CopyUnscaled(const Rect& dest, const TBitmap& bitmap, const Rect& src) = 0;
};

// A one-page document prepared on the window's thread for the printer as it was set
// then, to be drawn on another thread while the printer object goes on with the open
// document. It keeps what it was prepared with and touches nothing of the printer
// object: its canvas puts images into the page in place, on the drawing thread.
// Dropped, it leaves nothing behind; nothing of it is sent before it is opened.
class PreparedDocument {
public:
    virtual ~PreparedDocument() = default;
    // The printable area it was prepared with, in device pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    virtual PageCanvas& Canvas() = 0;
    // What removes the document's file at once, to be called from any thread, also
    // while another thread still draws into the document: a document given up so
    // leaves nothing behind however long its drawing still takes, and is never opened.
    // Empty for a document that leaves nothing behind anyway.
    virtual std::function<void()> Discarder() const { return {}; }
};

// The run's wait for the print system to take the next job. A print system holds only
// so many unfinished jobs (CUPS: MaxJobs, MaxJobsPerPrinter, MaxJobsPerUser) and
// refuses more until some are done; a printer object that waits for room then tells
// the window through this, and asks the print system again after each pause.
class JobRoomWait {
public:
    virtual ~JobRoomWait() = default;
    // On the window's thread: the wait for room begins (true) or is over (false).
    virtual void Waiting(bool waiting) = 0;
    // On a work thread: pauses for about a second, less once the wait has been given up.
    virtual void Pause() = 0;
    // True once the run has given the wait up (the user stopped it); from any thread.
    virtual bool GivenUp() const = 0;
};

class Printer {
public:
    virtual ~Printer() = default;

    // Names of the known printers, read once at first use and kept.
    virtual const std::vector<std::string>& Printers() = 0;
    // Position of the current printer; selects the default printer when none is chosen.
    // Wherever the default printer is selected, the first listed printer stands in when
    // the system has none.
    virtual int PrinterIndex() = 0;
    // -1 selects the default printer; other positions outside Printers() are refused.
    virtual void SetPrinterIndex(int index) = 0;
    // Printable area of the current printer in device pixels.
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;

    virtual bool Printing() const = 0;
    // Opens a one-page document with an empty name.
    virtual void BeginDoc() = 0;
    // Finishes the page and hands the job to the print system; a refusal throws.
    virtual void EndDoc() = 0;
    // The same, except when the print system refuses the job only for want of room
    // (it holds as many unfinished jobs as it allows): then it waits through wait,
    // every event handled meanwhile, and sends the page once there is room, in its turn.
    // False when the wait was given up: nothing of the page was sent and its document
    // is gone. A printer object that never waits hands the job over as EndDoc does.
    virtual bool EndDocWhenRoom(JobRoomWait& wait)
    {
        (void)wait;
        EndDoc();
        return true;
    }
    // Drops the open document; nothing of it is sent.
    virtual void Abort() = 0;
    // The print system's id of the job EndDoc handed over last; 0 before the first.
    virtual int LastJobId() const { return 0; }
    // What asks the print system about the jobs handed over, as this object talks to it
    // now; usable from any thread, also once this object is gone. Null from a printer
    // object whose jobs cannot be followed.
    virtual std::shared_ptr<JobQuestion> JobQuestions() { return nullptr; }
    virtual PageCanvas& Canvas() = 0;

    // A document for the current printer as it is set now, to be drawn ahead; also
    // while a document is open. Null from a printer object that cannot prepare one.
    virtual std::unique_ptr<PreparedDocument> PrepareDocument() { return nullptr; }
    // Opens prepared, as it was drawn, in place of an empty document, when it comes
    // from this printer object and the current printer and its settings (destination,
    // resolution, printable area, paper and orientation, job options) are still those
    // it was prepared with. Otherwise it is dropped and false returned, the printer
    // object unchanged. Refused as BeginDoc is while a document is open.
    virtual bool BeginPrepared(std::unique_ptr<PreparedDocument> prepared)
    {
        prepared.reset();
        return false;
    }
};

// The name of the current printer, as the printer line shows it.
inline std::string PrinterLineOf(Printer& printer)
{
    const int index = printer.PrinterIndex();
    return printer.Printers().at(static_cast<std::size_t>(index));
}
