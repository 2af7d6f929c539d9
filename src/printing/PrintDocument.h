#pragma once
// One open print document: a one-page PDF written into a temp file, the page canvas,
// and the temp file's removal on every path.
#include "PdfPage.h"
#include "PdfPageCanvas.h"
#include "Rect.h"
#include "WorkRunner.h"

#include <functional>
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
    // Ends the page and the document and returns the PDF file's path (valid until the
    // file is removed).
    std::string Finish();

    // Removes the PDF file's name now, once, and lets its blocks be freed by work started
    // through runner that nothing waits for (on the calling thread should no thread be
    // had): a file of many megabytes can take the file system a while to free. For a
    // file no longer written or read. The object removes the file at its end otherwise.
    void RemoveFileLater(WorkRunner& runner) noexcept;
    // The same removal, for another thread to call while the page is still written
    // through its open stream; valid as long as it is kept.
    std::function<void()> FileRemover() const;

private:
    class TempFileRemoval;

    std::string path_;
    std::shared_ptr<TempFileRemoval> removal_;  // removes the file at the latest when let go
    std::unique_ptr<PdfPage> page_;
    std::unique_ptr<PdfPageCanvas> canvas_;
};
