#pragma once
// The hand-over of a finished document to CUPS as one job.
#include "OpenDocument.h"
#include "WorkRunner.h"

#include <functional>

// Finishes the page and submits the document to its destination off the window's
// thread through runner, every event handled meanwhile unless an outer stretch of
// work holds the user's input. The job goes as the calling thread talks to the
// scheduler (user, server, encryption); a login the scheduler asks for is asked
// through the runner. betweenPieces runs on the uploading thread between the pieces
// of the upload. The document's file is removed there too, sent or not, its blocks
// freed by work started through runner that nothing waits for. Throws what
// SubmitPdfJob throws; returns the job's id.
int HandOverJob(OpenDocument& document, WorkRunner& runner, const std::function<void()>& betweenPieces);
