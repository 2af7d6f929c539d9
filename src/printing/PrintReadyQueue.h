#pragma once
// Whether a queue can take a finished page as CUPS' print-ready PDF type
// (application/vnd.cups-pdf), which goes past pdftopdf straight to the queue's driver
// filters or backend, and what must wrap the document then.
#include "JobControlLanguage.h"
#include "JobOptions.h"

#include <cups/cups.h>

#include <optional>

inline constexpr const char* kPrintReadyPdf = "application/vnd.cups-pdf";

// The job control language to send around a print-ready document for the job jobId
// (see PdfJobControl; empty for a queue that wants none), or nullopt when the
// document must go as plain PDF through pdftopdf. That is the case when the queue
// does not accept the type, when its PPD cannot be read or wants a job control
// language CUPS' filters alone know how to write, and when the queue's own defaults
// ask for page processing the job's options leave open: more than one copy or a
// mirrored page, which CUPS gives an image printed with lp on that queue too.
std::optional<JobControl> PrintReadyControl(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int jobId,
                                            const char* user, const char* title, const JobOptionList& options);
