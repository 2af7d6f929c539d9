#pragma once
// The hand-over of a finished document to CUPS as one job.
#include "PrintDocument.h"
#include "Printer.h"
#include "WorkRunner.h"

#include <functional>

// Finishes the page and submits the document to its destination off the window's
// thread through runner, every event handled meanwhile unless an outer stretch of
// work holds the user's input. The job goes as the calling thread talks to the
// scheduler (user, server, encryption); a login the scheduler asks for is asked
// through the runner. betweenPieces runs on the uploading thread between the pieces
// of the upload. The document's file is removed there too, sent or not, its blocks
// freed by work started through runner that nothing waits for (RemoveFile). Throws what
// SubmitPdfJob throws; returns the job's id.
//
// With room, a scheduler that refuses the job only for want of room (NoRoomForJob) is
// waited for instead: room hears on the calling thread when that wait begins and ends,
// and the job is submitted again after each of room's pauses, which run off the window's
// thread as the submission does, until the scheduler takes it or refuses it for another
// reason (which throws). Returns 0 when the wait was given up: nothing was sent,
// and the file is removed as after a submission.
int HandOverJob(PrintDocument& document, WorkRunner& runner, const std::function<void()>& betweenPieces,
                JobRoomWait* room = nullptr);
