#include "PrintDocument.h"

#include "Exception.h"
#include "PrinterErrors.h"

#include <QDir>
#include <QFile>
#include <QPrinter>

TPrintDocument::TPrintDocument(QPrinter& device, const TRect& printable) : device_(device)
{
    // No ".pdf" at the end of the name: Qt then writes the PDF there and submits nothing.
    file_.setFileTemplate(QDir::tempPath() + QStringLiteral("/korvadel-job-XXXXXX"));
    if (!file_.open())
        throw Exception(file_.errorString().toStdString());
    file_.close();

    device_.setDocName(QString());
    device_.setOutputFileName(file_.fileName());
    if (!painter_.begin(&device_)) {
        device_.setOutputFileName(QString());
        throw Exception(kInvalidPrinter);
    }
    // Qt embeds images as JPEG unless told otherwise.
    painter_.setRenderHint(QPainter::LosslessImageRendering);
    painter_.translate(printable.Left, printable.Top);
    canvas_ = std::make_unique<TPrinterCanvas>(painter_, printable.Width(), printable.Height());
}

TPrintDocument::~TPrintDocument()
{
    Close();
}

void TPrintDocument::Close()
{
    if (painter_.isActive())
        painter_.end();
    device_.setOutputFileName(QString());
}

std::string TPrintDocument::Finish()
{
    Close();
    return QFile::encodeName(file_.fileName()).toStdString();
}
