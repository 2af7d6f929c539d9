#pragma once
// An IPP request or answer owned here, freed with the owner.
#include <cups/cups.h>
#include <cups/ipp.h>

#include <memory>

struct IppMessageDelete {
    void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppMessageDelete>;

// Sends request (freed by libcups) to the scheduler over http and returns its answer
// when the scheduler did what was asked; null otherwise, cupsLastError() telling why.
inline IppMessage SchedulerAnswer(http_t* http, ipp_t* request)
{
    IppMessage answer(cupsDoRequest(http, request, "/"));
    if (!answer || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return nullptr;
    return answer;
}
