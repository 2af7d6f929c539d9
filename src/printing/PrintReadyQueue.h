#pragma once
// Whether a queue can take a finished page as CUPS' print-ready PDF type
// (application/vnd.cups-pdf), which goes past pdftopdf straight to the queue's driver
// filters or backend.
#include <cups/cups.h>

inline constexpr const char* kPrintReadyPdf = "application/vnd.cups-pdf";

// True when the queue accepts the type and its PPD, if it has one, asks for no job
// control language (PJL) around PDF: pdftopdf is what writes that header, with the
// page size, duplex and other settings the printer reads from it.
bool TakesPrintReadyPdf(http_t* http, cups_dest_t* dest, cups_dinfo_t* info);
