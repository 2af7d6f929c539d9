#include "PrintDocument.h"

#include "Exception.h"
#include "SystemMessage.h"

#include <QDir>
#include <QFile>
#include <QPrinter>

#include <unistd.h>

#include <atomic>
#include <cerrno>

// The temp file's removal, done once, by whichever thread comes first.
class PrintDocument::TempFileRemoval {
public:
    explicit TempFileRemoval(std::string path) : path_(std::move(path)) {}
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
    file_.setFileTemplate(QDir::tempPath() + QStringLiteral("/korvadel-job-XXXXXX"));
    if (!file_.open())  // errno still tells why
        throw Exception(SystemMessage(errno ? errno : EIO));
    file_.close();
    path_ = QFile::encodeName(file_.fileName()).toStdString();

    // The paper as the device has it, turned with the orientation, in whole points;
    // device pixels on it are 72/dpi points, as Qt's own PDF engine places them.
    const QRect paper = device.pageLayout().fullRectPoints();
    page_ = std::make_unique<PdfPage>(path_, paper.width(),
                                      paper.height(), device.resolution(),
                                      device.colorMode() == QPrinter::GrayScale);
    canvas_ = std::make_unique<PdfPageCanvas>(*page_, printable, runner);
    // From here on the file is removed by its removal; until here, by the temp file.
    removal_ = std::make_shared<TempFileRemoval>(path_);
    file_.setAutoRemove(false);
}

PrintDocument::~PrintDocument()
{
    RemoveFile();
}

void PrintDocument::RemoveFile() noexcept
{
    removal_->Remove();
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
