#pragma once
// A document open on the printer object: its page, and where its job goes with which
// options, fixed as it is opened so that the job goes out with the settings its page
// is laid out with, whatever happens to the printer object's settings meanwhile.
#include "JobOptions.h"
#include "PrintDocument.h"
#include "WorkRunner.h"

#include <memory>
#include <string>

struct OpenDocument {
    // device: the settings to lay the page out with; printable: the printable area in
    // device pixels on the paper. Its images go into the page through runner.
    OpenDocument(QPrinter& device, const Rect& printable, WorkRunner& runner, std::string destination)
        : pdf(device, printable, runner), destination(std::move(destination)), options(JobOptions(device))
    {
    }
    // The same, its images put into the page in place, on the calling thread, through a
    // runner of its own: for a page drawn by work that already runs off the window's
    // thread (a page drawn ahead). The runner lives as long as the document.
    OpenDocument(QPrinter& device, const Rect& printable, std::string destination)
        : inPlace(std::make_unique<RunOnCallingThread>()),
          pdf(device, printable, *inPlace),
          destination(std::move(destination)),
          options(JobOptions(device))
    {
    }

    std::unique_ptr<RunOnCallingThread> inPlace;  // made before pdf, which draws through it
    PrintDocument pdf;  // the one-page PDF in its temp file
    std::string destination;
    JobOptionList options;
};
