#pragma once
// Hands a finished PDF document to CUPS as one job and checks CUPS' answer.
#include "JobOptions.h"

#include <functional>
#include <string>

// Submits the PDF file at path to the destination (a listed name, "queue" or
// "queue/instance") as a job with an empty name and the given options; returns the
// job id. idle is called between the pieces of the upload. A job CUPS refuses, or a
// transfer that fails, throws Exception with CUPS' message; a job already created
// is then cancelled, so nothing half-sent is printed.
int SubmitPdfJob(const std::string& destination, const std::string& path, const JobOptionList& options,
                 const std::function<void()>& idle);
