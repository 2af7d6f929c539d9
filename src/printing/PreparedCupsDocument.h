#pragma once
// A document opened ahead of its turn, as core's print run sees it: the page ahead
// draws the next checked file into it, on the page ahead's own thread, while the
// current job goes out. It remembers which printer object prepared it, so that that
// printer object takes it at its turn only when the page and job it would lay out now
// are still those of the document.
#include "PrintDocument.h"
#include "Printer.h"

#include <functional>
#include <memory>
#include <utility>

class CupsPrinter;

class PreparedCupsDocument final : public PreparedDocument {
public:
    // document: one that draws in place, on the calling thread (the page ahead's, which
    // may take its time), prepared by owner.
    PreparedCupsDocument(const CupsPrinter& owner, std::unique_ptr<PrintDocument> document)
        : owner_(&owner), printable_(document->Setup().printable), document_(std::move(document))
    {
    }

    int PageWidth() const override { return printable_.Width(); }
    int PageHeight() const override { return printable_.Height(); }
    PageCanvas& Canvas() override { return document_->Canvas(); }
    // The page is written through a stream of its own: its name can go at once.
    std::function<void()> Discarder() const override { return document_->FileRemover(); }

    // Whether printer prepared this document.
    bool PreparedBy(const CupsPrinter& printer) const { return &printer == owner_; }
    // The document, when its setup is now's; nothing otherwise (the document stays here
    // then).
    std::unique_ptr<PrintDocument> TakeIfSetUpAs(const DocumentSetup& now)
    {
        if (!document_ || !(now == document_->Setup()))
            return nullptr;
        return std::move(document_);
    }

private:
    const CupsPrinter* owner_;
    Rect printable_;  // the document's, also once it is taken
    std::unique_ptr<PrintDocument> document_;  // removes its temp file when dropped
};
