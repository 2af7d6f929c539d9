/*
 * Keeps a document opened ahead together with the setup it was opened for, and hands it over only
 * if a setup built from the current device, printable area and destination compares equal.
 */
#include "PreparedCupsDocument.h"

#include <QPrinter>

#include <utility>

PreparedCupsDocument::Setup::Setup(const QPrinter& device, const Rect& printable, std::string destination)
    : destination(std::move(destination)), printable(printable), paper(device.pageLayout().fullRectPoints()),
      resolution(device.resolution()), grey(device.colorMode() == QPrinter::GrayScale), options(JobOptions(device))
{
}

PreparedCupsDocument::PreparedCupsDocument(const CupsPrinter& owner, QPrinter& device, const Rect& printable,
                                           const std::string& destination)
    : owner_(&owner), setup_(device, printable, destination),
      document_(std::make_unique<OpenDocument>(device, printable, destination))
{
}

// Read from setup_, not the document, so it still answers after the document is taken.
int PreparedCupsDocument::PageWidth() const
{
    return setup_.printable.Width();
}

int PreparedCupsDocument::PageHeight() const
{
    return setup_.printable.Height();
}

// Precondition: the document has not been taken, since document_ is null from then on.
PageCanvas& PreparedCupsDocument::Canvas()
{
    return document_->pdf.Canvas();
}

std::function<void()> PreparedCupsDocument::Discarder() const
{
    return document_->pdf.FileRemover();
}

std::unique_ptr<OpenDocument> PreparedCupsDocument::TakeIfLaidOutAs(const QPrinter& device, const Rect& printable,
                                                                    const std::string& destination)
{
    if (!(Setup(device, printable, destination) == setup_))
        return nullptr;
    // Leaves document_ null, so a second matching call returns null too.
    return std::move(document_);
}
