#pragma once
// Whether the scheduler refused a new job only for want of room: it holds as many
// unfinished jobs as it allows (CUPS' MaxJobs, MaxJobsPerPrinter, MaxJobsPerUser), and
// takes the same job once some of them are done.
#include <cups/cups.h>

// status: the scheduler's answer to Create-Job for dest over http. Told by what the
// scheduler reports, never by its message, which comes in the user's language. CUPS
// refuses a job for want of room with client-error-not-possible; it gives a new job that
// status otherwise only for a user over the destination's quota of pages or kilobytes,
// which the destination reports (job-page-limit and job-k-limit, 0 without a quota): at
// a destination with a quota the refusal counts as its quota's. Room comes only as
// unfinished jobs end, so the scheduler must hold one. Makes requests of its own over
// http: cupsLastError() and cupsLastErrorString() are theirs afterwards.
bool RefusedForWantOfRoom(http_t* http, const cups_dest_t* dest, ipp_status_t status);
