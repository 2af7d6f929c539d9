#pragma once
// A document opened ahead of its turn: the page ahead draws the next checked file into
// it, on the page ahead's own thread, while the current job goes out. It remembers what
// its page and job were laid out with and which printer object laid it out, so that the
// printer object takes it at its turn only when nothing of that has changed.
#include "JobOptions.h"
#include "OpenDocument.h"
#include "Printer.h"
#include "Rect.h"

#include <QRect>

#include <memory>
#include <string>

class CupsPrinter;
class QPrinter;

class PreparedCupsDocument final : public PreparedDocument {
public:
    // Opens the document on the device settings, within printable (device pixels on the
    // paper), for destination, on behalf of owner.
    PreparedCupsDocument(const CupsPrinter& owner, QPrinter& device, const Rect& printable,
                         const std::string& destination);

    int PageWidth() const override;
    int PageHeight() const override;
    // Draws on the calling thread: the page ahead's, which may take its time.
    PageCanvas& Canvas() override;
    // The page is written through a stream of its own: its name can go at once.
    std::function<void()> Discarder() const override;

    // Whether printer prepared this document.
    bool PreparedBy(const CupsPrinter& printer) const { return &printer == owner_; }
    // The open document, when device, printable and destination are still what it was
    // laid out with; nothing otherwise (the document stays here then).
    std::unique_ptr<OpenDocument> TakeIfLaidOutAs(const QPrinter& device, const Rect& printable,
                                                  const std::string& destination);

private:
    // What a document's page and job are made of, as PrintDocument and OpenDocument
    // read them from the device settings.
    struct Setup {
        std::string destination;
        Rect printable;
        QRect paper;
        int resolution = 0;
        bool grey = false;
        JobOptionList options;

        Setup(const QPrinter& device, const Rect& printable, std::string destination);
        bool operator==(const Setup&) const = default;
    };

    const CupsPrinter* owner_;
    Setup setup_;
    std::unique_ptr<OpenDocument> document_;  // removes its temp file when dropped
};
