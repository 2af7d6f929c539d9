#pragma once
// Hands a finished PDF document to CUPS as one job and checks CUPS' answer.
#include "Exception.h"
#include "JobOptions.h"

#include <functional>
#include <string>

// Submits the PDF file at path to the destination (a listed name, "queue" or
// "queue/instance") as a job with an empty name and the given options; returns the
// job id. printReady: the document needs none of CUPS' page processing (see
// IsPrintReady); it then goes as CUPS' print-ready PDF type where the queue takes it
// (see PrintReadyControl), inside the job control language the queue's PPD asks for.
// Unless options name them, the job asks for number-up=1 and page-border=none: one
// page a sheet, unframed, as CUPS prints an image whatever the queue's defaults.
// betweenPieces, when set, is called on the uploading thread after each piece of the
// document but the last. A job CUPS refuses throws
// Exception with CUPS' message (NoRoomForJob when it refuses it only for want of room); a scheduler that cannot be reached or a transfer that
// breaks off throws "Systemfehler.  Code: <IPP status>.\n<the system's text>" (1282
// for an unreachable scheduler). A job already created is then cancelled, so nothing
// half-sent is printed.
// The scheduler refused the job only because it holds as many unfinished jobs as it
// allows (see RefusedForWantOfRoom), with its message: nothing was sent, and the same
// document may be submitted again once some of those jobs are done.
class NoRoomForJob : public Exception {
public:
    using Exception::Exception;
};

int SubmitPdfJob(const std::string& destination, const std::string& path, const JobOptionList& options,
                 bool printReady, const std::function<void()>& betweenPieces = {});
