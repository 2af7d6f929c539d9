#pragma once
// How the printing layer reports what libcups reports: the one mapping of the
// scheduler's answers and of failed connections to the printer object's errors.
#include "Exception.h"

#include <cups/cups.h>

#include <string>

class CupsConnection;

// "Systemfehler.  Code: <status>.\n<text>": a failure of the system, told by CUPS'
// status and the text at hand.
Exception CupsSystemFailure(ipp_status_t status, const std::string& text);

// A scheduler that could not be reached: the system's reason, as a system failure with
// IPP's service-unavailable (1282).
Exception SchedulerUnreachable(const CupsConnection& connection);

// A request that failed with status and libcups' message. A refusal of the scheduler
// carries its own message. A connection that fails or breaks off leaves only the
// system's text ("Broken pipe"), which libcups files as an internal error or as service
// unavailable: it is a system failure, as the printer object's other system errors are.
Exception CupsFailure(ipp_status_t status, const std::string& message);

// The same for libcups' last error on the calling thread.
Exception LastCupsFailure();
