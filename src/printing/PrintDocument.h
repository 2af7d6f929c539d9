#pragma once
// One open print document: a one-page PDF written into a temp file, the page canvas,
// and the temp file's removal on every path.
#include "PdfPage.h"
#include "PdfPageCanvas.h"
#include "Rect.h"
#include "WorkRunner.h"

#include <QTemporaryFile>

#include <memory>
#include <string>

class QPrinter;

class PrintDocument {
public:
    // Opens the document for the device's paper, orientation and resolution as they
    // are set (origin at the paper's corner); the canvas draws within `printable`, the
    // printable area in device pixels on the paper, with its origin at that area's
    // top-left corner. Large images are put into the page through runner. Throws
    // Exception with the system's message when the temp file cannot be written.
    PrintDocument(QPrinter& device, const Rect& printable, WorkRunner& runner);
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    PageCanvas& Canvas() { return *canvas_; }
    // The PDF file's path, fixed while the object lives.
    const std::string& Path() const { return path_; }
    // Ends the page and the document and returns the PDF file's path (valid while the
    // object lives).
    std::string Finish();

private:
    QTemporaryFile file_;
    std::string path_;
    std::unique_ptr<PdfPage> page_;
    std::unique_ptr<PdfPageCanvas> canvas_;
};
