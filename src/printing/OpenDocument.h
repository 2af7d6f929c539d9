#pragma once
// A document open on the printer object: its page, and where its job goes with which
// options, fixed as it is opened so that the job goes out with the settings its page
// is laid out with, whatever happens to the printer object's settings meanwhile.
#include "JobOptions.h"
#include "PrintDocument.h"

#include <string>

struct OpenDocument {
    // device: the settings to lay the page out with; printable: the printable area in
    // device pixels on the paper.
    OpenDocument(QPrinter& device, const Rect& printable, WorkRunner& runner, std::string destination)
        : pdf(device, printable, runner), destination(std::move(destination)), options(JobOptions(device))
    {
    }

    PrintDocument pdf;  // the one-page PDF in its temp file
    std::string destination;
    JobOptionList options;
};
