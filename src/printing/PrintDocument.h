#pragma once
// A page on its way to the scheduler: a one-page PDF written into a temp file, with the
// canvas that draws on it, where its job goes and with which options. What its page and
// job are made of is fixed as it is opened, so that the job goes out with the settings
// its page is laid out with, whatever happens to the printer object's settings
// meanwhile. Its temp file goes in one way, once, by whichever comes first: the
// hand-over, a discard from another thread, or the document's end.
#include "JobOptions.h"
#include "OwnThreadsRunner.h"
#include "Rect.h"
#include "WorkRunner.h"

#include <QRect>

#include <functional>
#include <memory>
#include <string>

class PageCanvas;
class PdfPage;
class PdfPageCanvas;
class QPrinter;

// What a document's page and job are made of, read from the device settings: two
// documents with the same setup hold the same page for the same job.
struct DocumentSetup {
    // device: the settings to lay the page out with; printable: the printable area in
    // device pixels on the paper.
    DocumentSetup(const QPrinter& device, const Rect& printable, std::string destination);
    bool operator==(const DocumentSetup&) const = default;

    std::string destination;
    Rect printable;
    QRect paper;  // turned with the orientation, in whole points
    int resolution = 0;
    bool grey = false;
    JobOptionList options;
};

class PrintDocument {
public:
    // Opens the document for the setup's paper, orientation and resolution (origin at
    // the paper's corner); the canvas draws within its printable area, with its origin
    // at that area's top-left corner. Large images are put into the page through
    // runner, which must outlive the document. Throws Exception with the system's
    // message when the temp file cannot be written.
    PrintDocument(DocumentSetup setup, WorkRunner& runner);
    // The same, its images put into the page in place, on the calling thread, through a
    // runner of its own that lives as long as the document: for a page drawn by work
    // that already runs off the window's thread (a page drawn ahead).
    explicit PrintDocument(DocumentSetup setup);
    // Removes the temp file, also when a remover handed out is still kept.
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    const DocumentSetup& Setup() const { return setup_; }
    PageCanvas& Canvas();
    // Ends the page and the document and returns the PDF file's path (valid until the
    // file is removed). Again after the first call, only the path.
    std::string Finish();

    // Removes the PDF file now, once, and lets its blocks be freed by work started
    // through runner that nothing waits for (on the calling thread should no thread be
    // had): a file of many megabytes can take the file system a while to free. For a
    // file no longer written or read: the hand-over's, once the job is sent or given up.
    void RemoveFile(WorkRunner& runner) noexcept;
    // The same removal, for another thread to call while the page is still written
    // through its open stream (its blocks go once that stream is closed); valid as long
    // as it is kept.
    std::function<void()> FileRemover() const;

private:
    class TempFile;

    PrintDocument(DocumentSetup setup, std::unique_ptr<OwnThreadsRunner> inPlace, WorkRunner* runner);

    DocumentSetup setup_;
    std::unique_ptr<OwnThreadsRunner> inPlace_;  // the runner of its own, made before the canvas
    std::shared_ptr<TempFile> file_;             // removes the file at the latest when let go
    std::unique_ptr<PdfPage> page_;
    std::unique_ptr<PdfPageCanvas> canvas_;
};
