// The printer object in one class: its printers, the current one's settings and page
// figures, the open document and its hand-over, and its side of the print dialog (the
// settings the dialog works on, what its properties show, the choice made there taken
// over), which share the printer list and the settings held. What the properties show
// is written in PrinterProperties.cpp, as free functions on Qt's widgets.
#include "CupsPrinter.h"

#include "CupsPrinterInternals.h"
#include "DestinationQueries.h"
#include "DeviceSettings.h"
#include "Exception.h"
#include "JobHandOver.h"
#include "JobWatch.h"
#include "LoginPrompt.h"
#include "PreparedCupsDocument.h"
#include "PrintDocument.h"
#include "PrinterDevice.h"
#include "PrinterErrors.h"
#include "PrinterList.h"
#include "PrinterProperties.h"

#include <QPrinter>

#include <utility>

namespace {

// Sets a flag for the life of a scope, and clears it on every path out of it.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

// Drops the open document on every path out of a scope.
class DocumentRelease {
public:
    explicit DocumentRelease(std::unique_ptr<PrintDocument>& document) : document_(document) {}
    ~DocumentRelease() { document_.reset(); }
    DocumentRelease(const DocumentRelease&) = delete;
    DocumentRelease& operator=(const DocumentRelease&) = delete;

private:
    std::unique_ptr<PrintDocument>& document_;
};

}  // namespace

CupsPrinter::CupsPrinter(WorkRunner& runner)
    : list_(std::make_unique<PrinterList>()), device_(std::make_unique<PrinterDevice>(runner)), runner_(runner)
{
}

CupsPrinter::~CupsPrinter()
{
    // Never finished, so never sent: a page drawn only in part is as good as a failed
    // one. Releasing the document cannot throw and removes its temp file.
    document_.reset();
}

const std::vector<std::string>& CupsPrinter::Printers()
{
    return list_->Captions();
}

int CupsPrinter::PrinterIndex()
{
    if (index_ < 0)
        SelectDefault();
    return index_;
}

void CupsPrinter::SetPrinterIndex(int index)
{
    CheckNotPrinting();
    if (index == -1) {
        SelectDefault();
        return;
    }
    PrinterIndex();
    if (index < 0 || index >= list_->Count())
        throw Exception(kPrinterIndexOutOfRange);
    SelectListed(index);
}

void CupsPrinter::SelectDefault()
{
    list_->Captions();
    int found = list_->Find(DefaultDestinationName());
    // CUPS makes no queue the default by itself: without one (or with one not listed)
    // the first listed printer stands in, so that an installed printer can be used.
    if (found < 0 && list_->Count() > 0)
        found = 0;
    if (found < 0)
        throw Exception(kNoDefaultPrinter);
    device_->UseDefaultsOf(list_->Destination(found));
    index_ = found;
}

void CupsPrinter::SelectListed(int index)
{
    if (index == index_)
        return;
    // The job still goes to the listed destination when Qt does not know the printer.
    device_->SwitchTo(list_->Destination(index));
    index_ = index;
}

const std::string& CupsPrinter::CurrentDestination()
{
    return list_->Destination(PrinterIndex());
}

int CupsPrinter::PageWidth()
{
    return device_->Printable(CurrentDestination()).Width();
}

int CupsPrinter::PageHeight()
{
    return device_->Printable(CurrentDestination()).Height();
}

bool CupsPrinter::Printing() const
{
    return document_ != nullptr;
}

void CupsPrinter::CheckNotPrinting() const
{
    if (Printing())
        throw Exception(kPrintingInProgress);
}

DocumentSetup CupsPrinter::CurrentSetup()
{
    const std::string& destination = CurrentDestination();
    const Rect printable = device_->Printable(destination);
    QPrinter& settings = device_->Settings();
    // Again, not only with the destination's defaults: the settings held may be a
    // dialog's choice, or changed since through CupsPrinterInternals::Device.
    settings.setFullPage(true);
    return DocumentSetup(settings, printable, destination);
}

void CupsPrinter::BeginDoc()
{
    CheckNotPrinting();
    document_ = std::make_unique<PrintDocument>(CurrentSetup(), runner_);
}

std::unique_ptr<PreparedDocument> CupsPrinter::PrepareDocument()
{
    return std::make_unique<PreparedCupsDocument>(*this, std::make_unique<PrintDocument>(CurrentSetup()));
}

bool CupsPrinter::BeginPrepared(std::unique_ptr<PreparedDocument> prepared)
{
    CheckNotPrinting();
    auto* const document = dynamic_cast<PreparedCupsDocument*>(prepared.get());
    // Another printer object's document is refused before this one's settings are read.
    if (!document || !document->PreparedBy(*this))
        return false;
    document_ = document->TakeIfSetUpAs(CurrentSetup());
    return document_ != nullptr;
}

void CupsPrinter::EndDoc()
{
    HandOver(nullptr);
}

std::shared_ptr<JobQuestion> CupsPrinter::JobQuestions()
{
    return std::make_shared<CupsJobQuestion>(ThisThreadsCupsSettings());
}

bool CupsPrinter::EndDocWhenRoom(JobRoomWait& wait)
{
    // While the scheduler has no room, the document waits here with it.
    return HandOver(&wait) != 0;
}

int CupsPrinter::HandOver(JobRoomWait* wait)
{
    if (!document_ || submitting_)
        throw Exception(kNotPrinting);
    // Printing() stays true while the job is handed over; the document and its temp
    // file go on every path out of here. Off the window's thread the work touches
    // nothing of this object that the window's events could change: the document
    // stays while Printing() refuses a new one, and the watcher is a copy.
    const FlagScope submitting(submitting_);
    const DocumentRelease release(document_);
    const std::function<void()> watcher = uploadWatcher_;
    lastJobId_ = HandOverJob(*document_, runner_, watcher, wait);
    return lastJobId_;
}

void CupsPrinter::Abort()
{
    if (!document_ || submitting_)
        return;
    document_.reset();
}

PageCanvas& CupsPrinter::Canvas()
{
    if (!document_ || submitting_)
        throw Exception(kNotPrinting);
    return document_->Canvas();
}

std::unique_ptr<QPrinter> CupsPrinter::DialogSettings()
{
    return CopyDeviceSettings(device_->Settings());
}

bool CupsPrinter::ShowInProperties(QWidget& properties, const QPrinter& settings)
{
    return ShowInPrinterProperties(properties, settings);
}

void CupsPrinter::AdoptDialogChoice(std::unique_ptr<QPrinter> choice)
{
    CheckNotPrinting();
    list_->Captions();
    if (!choice)
        return;
    const std::string name = choice->printerName().toStdString();
    if (name.empty())
        return;
    int index = list_->Find(name);
    if (index < 0)
        index = list_->Append(name, name + " an " + DestinationDeviceUri(name));
    device_->Adopt(std::move(choice));
    index_ = index;
}

void CupsPrinterInternals::SetUploadWatcher(CupsPrinter& printer, std::function<void()> betweenPieces)
{
    printer.uploadWatcher_ = std::move(betweenPieces);
}

QPrinter& CupsPrinterInternals::Device(CupsPrinter& printer)
{
    return printer.device_->Settings();
}

int CupsPrinterInternals::Resolution(CupsPrinter& printer)
{
    return printer.device_->Resolution(printer.CurrentDestination());
}
