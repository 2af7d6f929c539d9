#include "PrintReadyQueue.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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

// Whether the PPD has a *JCLBegin line. A queue without a PPD has none; a PPD that
// cannot be fetched or read counts as having one, which keeps the usual way.
bool PpdWantsJcl(http_t* http, const char* queue)
{
    const std::unique_ptr<std::FILE, FileClose> ppd(std::tmpfile());
    if (!ppd)
        return true;
    const http_status_t status = cupsGetFd(http, PpdResource(queue).c_str(), fileno(ppd.get()));
    if (status == HTTP_STATUS_NOT_FOUND)
        return false;
    if (status != HTTP_STATUS_OK)
        return true;
    std::rewind(ppd.get());
    char line[256];
    bool lineStart = true;
    while (std::fgets(line, sizeof line, ppd.get())) {
        if (lineStart && std::strncmp(line, "*JCLBegin", 9) == 0)
            return true;
        lineStart = std::strchr(line, '\n') != nullptr;
    }
    return std::ferror(ppd.get()) != 0;
}

}  // namespace

bool TakesPrintReadyPdf(http_t* http, cups_dest_t* dest, cups_dinfo_t* info)
{
    return cupsCheckDestSupported(http, dest, info, "document-format", kPrintReadyPdf) &&
           !PpdWantsJcl(http, dest->name);
}
