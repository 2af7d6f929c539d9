/*
 * Tells a refusal that can pass from other ones by asking the scheduler up to two questions over
 * the caller's connection: first for the destination's quotas, then for unfinished jobs. Both go
 * through Ask, and a question without a successful answer counts against want of room.
 */
#include "SchedulerRoom.h"

#include "IppMessage.h"

#include <memory>
#include <string>

namespace {

// Sends request (freed by libcups) and returns a successful answer, else null.
IppMessage Ask(http_t* http, ipp_t* request, const char* wanted[], int count)
{
    // IPP wants the target URI straight after charset and language, so callers add printer-uri
    // before they call this.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, wanted);
    return SchedulerAnswer(http, request);
}

std::string PrinterUri(const cups_dest_t* dest)
{
    if (const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options))
        return uri;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     dest->name);
    return uri;
}

// The destination reports both of CUPS' quotas, and neither is set.
bool WithoutQuota(http_t* http, const cups_dest_t* dest)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(dest).c_str());
    const char* limits[] = {"job-k-limit", "job-page-limit"};
    const IppMessage answer = Ask(http, request, limits, 2);
    if (!answer)
        return false;
    for (const char* limit : limits) {
        // A limit missing from the answer counts like a quota that is set, since its absence
        // proves nothing.
        ipp_attribute_t* attr = ippFindAttribute(answer.get(), limit, IPP_TAG_INTEGER);
        if (!attr || ippGetInteger(attr, 0) != 0)
            return false;
    }
    return true;
}

// The scheduler holds at least one job that has not ended, on any destination.
bool HoldsUnfinishedJobs(http_t* http)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    // One job is proof enough, so the answer stays small however many jobs are waiting.
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", 1);
    const char* id[] = {"job-id"};
    const IppMessage answer = Ask(http, request, id, 1);
    return answer && ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER) != nullptr;
}

}  // namespace

bool RefusedForWantOfRoom(http_t* http, const cups_dest_t* dest, ipp_status_t status)
{
    // The status is compared first, so a refusal with any other status is settled without a
    // request.
    return status == IPP_STATUS_ERROR_NOT_POSSIBLE && WithoutQuota(http, dest) && HoldsUnfinishedJobs(http);
}
