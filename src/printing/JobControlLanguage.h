#pragma once
// The job control language (PJL) a queue's PPD asks for around a PDF document, as
// CUPS' image filter writes it for an image it hands on as print-ready PDF: a header
// with the job's name, user and the settings the printer reads from it (paper,
// resolution, duplex ...) and a trailer.
#include "JobOptions.h"

#include <optional>
#include <string>

struct JobControl {
    std::string header;   // goes before the document; empty when the PPD wants none
    std::string trailer;  // goes after it
};

// ppdFd: the queue's PPD, read from where it stands (it must be seekable; the
// descriptor stays open). The header and trailer for the job with the given id, user,
// title and options, on top of the PPD's own defaults. nullopt when the PPD cannot be
// read, or when it wants a job control language but names no way into a PDF
// interpreter (*JCLToPDFInterpreter): only CUPS' own filters know what such a printer
// needs. The last PPD read stays open for the next job, as long as its text is the same:
// libcups loses a few hundred bytes each time it first marks a PPD.
std::optional<JobControl> PdfJobControl(int ppdFd, int jobId, const char* user, const char* title,
                                        const JobOptionList& options);
