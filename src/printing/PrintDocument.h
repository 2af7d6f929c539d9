#pragma once
// One open print document: a painter on the printer writing a PDF into a temp file
// (Qt submits nothing itself when the output file is set), the page canvas, and the
// temp file's removal on every path.
#include "PrinterCanvas.h"
#include "Rect.h"

#include <QPainter>
#include <QTemporaryFile>

#include <memory>
#include <string>

class QPrinter;

class TPrintDocument {
public:
    // Opens the document on the device as it is set up (full-page mode: origin at the
    // paper's corner); the canvas draws within `printable`, the printable area in device
    // pixels on the paper, with its origin at that area's top-left corner. Throws
    // Exception ("Ausgewählter Drucker ist ungültig" when the painter cannot start).
    TPrintDocument(QPrinter& device, const TRect& printable);
    // Ends the painter if still open; the temp file is removed.
    ~TPrintDocument();
    TPrintDocument(const TPrintDocument&) = delete;
    TPrintDocument& operator=(const TPrintDocument&) = delete;

    TCanvas& Canvas() { return *canvas_; }
    // Ends the page and the document and returns the PDF file's path (valid while the
    // object lives).
    std::string Finish();

private:
    void Close();

    QPrinter& device_;
    QTemporaryFile file_;
    QPainter painter_;
    std::unique_ptr<TPrinterCanvas> canvas_;
};
