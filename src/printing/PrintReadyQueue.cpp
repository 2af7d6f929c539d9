#include "PrintReadyQueue.h"

#include "StdioFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The scheduler's path of the queue's PPD, the name percent-encoded.
std::string PpdResource(const char* queue)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string resource = "/printers/";
    for (const unsigned char c : std::string(queue)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~", c)) {
            resource += char(c);
        } else {
            resource += '%';
            resource += kHex[c >> 4];
            resource += kHex[c & 15];
        }
    }
    return resource + ".ppd";
}

// Whether the queue's default for an option the job leaves open (the scheduler
// fills it in) differs from the value that leaves the page alone.
bool QueueDefaultApplies(cups_dest_t* dest, const JobOptionList& options, const char* name, const char* neutral)
{
    if (SetsOption(options, name))
        return false;
    const char* value = cupsGetOption(name, dest->num_options, dest->options);
    return value && std::strcmp(value, neutral) != 0;
}

}  // namespace

std::optional<JobControl> PrintReadyControl(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int jobId,
                                            const char* user, const char* title, const JobOptionList& options)
{
    if (!cupsCheckDestSupported(http, dest, info, "document-format", kPrintReadyPdf))
        return std::nullopt;
    if (QueueDefaultApplies(dest, options, "copies", "1") || QueueDefaultApplies(dest, options, "mirror", "false"))
        return std::nullopt;

    const StdioFile ppd(std::tmpfile());
    if (!ppd)
        return std::nullopt;
    const http_status_t status = cupsGetFd(http, PpdResource(dest->name).c_str(), fileno(ppd.get()));
    if (status == HTTP_STATUS_NOT_FOUND)  // a queue without a PPD
        return JobControl{};
    if (status != HTTP_STATUS_OK)
        return std::nullopt;
    if (lseek(fileno(ppd.get()), 0, SEEK_SET) != 0)
        return std::nullopt;
    return PdfJobControl(fileno(ppd.get()), jobId, user, title, options);
}
