#include "PrintDocument.h"

#include "Exception.h"
#include "PdfPage.h"
#include "PdfPageCanvas.h"
#include "SystemMessage.h"

#include <QDir>
#include <QFile>
#include <QPrinter>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

// The document's temp file: a file of its own, closed at once, so that no descriptor of
// it stays with the document and the file system frees it where the file is removed
// and its last stream closed (on the thread that sends it), not wherever the document
// ends. Removed once, by whichever thread comes first; at the latest when the last
// holder lets it go.
class PrintDocument::TempFile {
public:
    TempFile()
    {
        std::string name = QFile::encodeName(QDir::tempPath()).toStdString() + "/korvadel-job-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            throw Exception(SystemMessage(errno));
        ::close(fd);
        path_ = std::move(name);
    }
    ~TempFile() { Remove(nullptr); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return path_; }

    // Removes the file's name, unless that is done already. With freeThrough, the
    // blocks are freed by work started through it: while a descriptor is open, removing
    // the name frees nothing, and the file system frees the blocks (on some, discarding
    // them on the device) when the last one is closed.
    void Remove(WorkRunner* freeThrough) noexcept
    {
        if (removed_.exchange(true))
            return;
        const int fd = freeThrough ? ::open(path_.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        ::unlink(path_.c_str());
        if (fd < 0)
            return;
        try {
            freeThrough->Start([fd] { ::close(fd); });
        } catch (...) {
            ::close(fd);
        }
    }

private:
    std::string path_;
    std::atomic<bool> removed_{false};
};

DocumentSetup::DocumentSetup(const QPrinter& device, const Rect& printable, std::string destination)
    : destination(std::move(destination)), printable(printable),
      // Device pixels on the paper are 72/dpi points, as Qt's own PDF engine places them.
      paper(device.pageLayout().fullRectPoints()), resolution(device.resolution()),
      grey(device.colorMode() == QPrinter::GrayScale), options(JobOptions(device))
{
}

PrintDocument::PrintDocument(DocumentSetup setup, WorkRunner& runner) : PrintDocument(std::move(setup), nullptr, &runner)
{
}

PrintDocument::PrintDocument(DocumentSetup setup)
    : PrintDocument(std::move(setup), std::make_unique<OwnThreadsRunner>(), nullptr)
{
}

PrintDocument::PrintDocument(DocumentSetup setup, std::unique_ptr<OwnThreadsRunner> inPlace, WorkRunner* runner)
    : setup_(std::move(setup)), inPlace_(std::move(inPlace)), file_(std::make_shared<TempFile>()),
      page_(std::make_unique<PdfPage>(file_->Path(), setup_.paper.width(), setup_.paper.height(), setup_.resolution,
                                      setup_.grey)),
      canvas_(std::make_unique<PdfPageCanvas>(*page_, setup_.printable, runner ? *runner : *inPlace_))
{
}

PrintDocument::~PrintDocument()
{
    file_->Remove(nullptr);
}

PageCanvas& PrintDocument::Canvas()
{
    return *canvas_;
}

std::string PrintDocument::Finish()
{
    page_->Finish();
    return file_->Path();
}

void PrintDocument::RemoveFile(WorkRunner& runner) noexcept
{
    file_->Remove(&runner);
}

std::function<void()> PrintDocument::FileRemover() const
{
    return [file = file_] { file->Remove(nullptr); };
}
