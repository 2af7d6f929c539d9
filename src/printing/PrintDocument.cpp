#include "PrintDocument.h"

#include "Exception.h"
#include "SystemMessage.h"

#include <QDir>
#include <QFile>
#include <QPrinter>

#include <cerrno>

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
}

PrintDocument::~PrintDocument() = default;

std::string PrintDocument::Finish()
{
    page_->Finish();
    return path_;
}
