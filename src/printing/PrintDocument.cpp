#include "PrintDocument.h"

#include "Exception.h"
#include "SystemMessage.h"

#include <QDir>
#include <QFile>
#include <QPrinter>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

// The temp file's removal, done once, by whichever thread comes first; at the latest
// when the last holder lets it go.
class PrintDocument::TempFileRemoval {
public:
    explicit TempFileRemoval(std::string path) : path_(std::move(path)) {}
    ~TempFileRemoval() { Remove(); }
    TempFileRemoval(const TempFileRemoval&) = delete;
    TempFileRemoval& operator=(const TempFileRemoval&) = delete;
    void Remove() noexcept
    {
        if (!removed_.exchange(true))
            ::unlink(path_.c_str());
    }

private:
    const std::string path_;
    std::atomic<bool> removed_{false};
};

PrintDocument::PrintDocument(QPrinter& device, const Rect& printable, WorkRunner& runner)
{
    // A file of its own, closed at once: no descriptor of it stays with the object, so
    // that the file system frees it where the file is removed and its last stream
    // closed, on the thread that sends it, not wherever the object ends.
    std::string name = QFile::encodeName(QDir::tempPath()).toStdString() + "/korvadel-job-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw Exception(SystemMessage(errno));
    ::close(fd);
    path_ = name;
    removal_ = std::make_shared<TempFileRemoval>(path_);

    // The paper as the device has it, turned with the orientation, in whole points;
    // device pixels on it are 72/dpi points, as Qt's own PDF engine places them.
    const QRect paper = device.pageLayout().fullRectPoints();
    page_ = std::make_unique<PdfPage>(path_, paper.width(),
                                      paper.height(), device.resolution(),
                                      device.colorMode() == QPrinter::GrayScale);
    canvas_ = std::make_unique<PdfPageCanvas>(*page_, printable, runner);
}

PrintDocument::~PrintDocument()
{
    removal_->Remove();  // also when a remover handed out is still kept
}

void PrintDocument::RemoveFileLater(WorkRunner& runner) noexcept
{
    // While a descriptor is open, removing the name frees nothing: the file system frees
    // the blocks (on some, discarding them on the device) when the last one is closed.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    removal_->Remove();
    if (fd < 0)
        return;
    try {
        runner.Start([fd] { ::close(fd); });
    } catch (...) {
        ::close(fd);
    }
}

std::function<void()> PrintDocument::FileRemover() const
{
    return [removal = removal_] { removal->Remove(); };
}

std::string PrintDocument::Finish()
{
    page_->Finish();
    return path_;
}
