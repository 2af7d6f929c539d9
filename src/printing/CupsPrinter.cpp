#include "CupsPrinter.h"

#include "CupsDestinations.h"
#include "DeviceSettings.h"
#include "Exception.h"
#include "JobOptions.h"
#include "JobSubmission.h"
#include "LoginPrompt.h"
#include "PrintDocument.h"
#include "PrintableArea.h"
#include "PrinterErrors.h"

#include <QPrinterInfo>

#include <algorithm>

namespace {

// A device on the queue with the queue's defaults, its default paper included (Qt
// would keep its own A4).
std::unique_ptr<QPrinter> DefaultDevice(const std::string& queue)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(queue));
    auto device = DeviceOn(info);
    // Qt's margins are not used: they only ever grow when the printer changes, and they
    // do not turn with the paper. The printable area comes from PrintableArea.
    device->setFullPage(true);
    if (!info.isNull())
        device->setPageSize(info.defaultPageSize());
    return device;
}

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

CupsPrinter::CupsPrinter(WorkRunner& runner) : runner_(runner) {}

CupsPrinter::~CupsPrinter()
{
    // Never finished, so never sent: a page drawn only in part is as good as a failed
    // one. Releasing the document cannot throw and removes its temp file.
    document_.reset();
}

void CupsPrinter::ReadPrinters()
{
    if (printersRead_)
        return;
    queues_ = ReadDestinationNames();
    captions_ = queues_;
    printersRead_ = true;
}

const std::vector<std::string>& CupsPrinter::Printers()
{
    ReadPrinters();
    return captions_;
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
    if (index < 0 || index >= int(Printers().size()))
        throw Exception(kPrinterIndexOutOfRange);
    SelectListed(index);
}

void CupsPrinter::SelectDefault()
{
    ReadPrinters();
    const std::string name = DefaultDestinationName();
    const auto found = std::find(queues_.begin(), queues_.end(), name);
    if (found == queues_.end())
        throw Exception(kNoDefaultPrinter);
    device_ = DefaultDevice(name);
    index_ = int(found - queues_.begin());
    resolution_ = 0;
}

void CupsPrinter::SelectListed(int index)
{
    if (index == index_)
        return;
    // Qt keeps paper, orientation and copies across the change; a printer Qt no longer
    // knows leaves the device as it is, and the job still goes to the listed queue.
    device_->setPrinterName(QString::fromStdString(queues_[std::size_t(index)]));
    index_ = index;
    resolution_ = 0;
}

void CupsPrinter::PrepareDevice()
{
    PrinterIndex();
    if (resolution_ == 0) {
        const int dpi = DestinationResolution(queues_[std::size_t(index_)]);
        device_->setResolution(dpi);
        resolution_ = dpi;
    }
}

int CupsPrinter::Resolution()
{
    PrepareDevice();
    return resolution_;
}

Rect CupsPrinter::Printable()
{
    PrepareDevice();
    return PrintableArea(device_->pageLayout(), resolution_);
}

int CupsPrinter::PageWidth()
{
    return Printable().Width();
}

int CupsPrinter::PageHeight()
{
    return Printable().Height();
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

void CupsPrinter::BeginDoc()
{
    CheckNotPrinting();
    const Rect printable = Printable();
    // Again, not only in DefaultDevice: the settings held may be a dialog's choice or
    // changed through Device() since.
    device_->setFullPage(true);
    // The job goes out with the settings its page is laid out with, whatever happens
    // to the device settings meanwhile.
    std::string queue = queues_[std::size_t(index_)];
    JobOptionList options = JobOptions(*device_);
    document_ = std::make_unique<PrintDocument>(*device_, printable, runner_);
    documentQueue_ = std::move(queue);
    documentOptions_ = std::move(options);
}

void CupsPrinter::EndDoc()
{
    if (!document_ || submitting_)
        throw Exception(kNotPrinting);
    // Printing() stays true while the job is handed over; the document and its temp
    // file go on every path out of here.
    const FlagScope submitting(submitting_);
    const DocumentRelease release(document_);
    // Off the window's thread the work touches nothing of this object that the
    // window's events could change: the document, its queue and its options stay
    // while Printing() refuses a new one; the watcher is a copy.
    PrintDocument& document = *document_;
    const std::string& queue = documentQueue_;
    const JobOptionList& options = documentOptions_;
    const bool printReady = IsPrintReady(options);
    const std::function<void()> watcher = uploadWatcher_;
    // The job goes as the window's thread talks to the scheduler, logins included.
    const CupsClientSettings client = ThisThreadsCupsSettings();
    runner_.Run(
        [&] {
            AskLoginsThrough(runner_, client);
            SubmitPdfJob(queue, document.Finish(), options, printReady, watcher);
        },
        WhileWorking::HandleAllEvents);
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

void CupsPrinter::SetUploadWatcher(std::function<void()> betweenPieces)
{
    uploadWatcher_ = std::move(betweenPieces);
}

QPrinter& CupsPrinter::Device()
{
    if (!device_)
        device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *device_;
}

std::unique_ptr<QPrinter> CupsPrinter::DialogSettings()
{
    return CopyDeviceSettings(Device());
}

void CupsPrinter::AdoptDialogChoice(std::unique_ptr<QPrinter> choice)
{
    CheckNotPrinting();
    ReadPrinters();
    if (!choice)
        return;
    const std::string name = choice->printerName().toStdString();
    if (name.empty())
        return;
    auto found = std::find(queues_.begin(), queues_.end(), name);
    if (found == queues_.end()) {
        std::string caption = name + " an " + DestinationDeviceUri(name);
        queues_.push_back(name);
        captions_.push_back(std::move(caption));
        found = queues_.end() - 1;
    }
    device_ = std::move(choice);
    index_ = int(found - queues_.begin());
    resolution_ = 0;
}
