#include "JobControlLanguage.h"

#include "CupsOptions.h"
#include "FileContents.h"
#include "HexDigit.h"

// libcups' PPD functions are marked deprecated, but they are the only ones that
// write a PPD's job control language.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

struct PpdClose {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

// Text written to a FILE stream in memory.
class MemoryStream {
public:
    MemoryStream() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryStream()
    {
        if (file_)
            std::fclose(file_);
        std::free(data_);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::FILE* Get() const { return file_; }
    std::optional<std::string> Text()
    {
        if (!file_ || std::fflush(file_) != 0 || std::ferror(file_))
            return std::nullopt;
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// A PPD string value with its <hex> runs turned into bytes ("<1B>" is ESC).
std::string DecodePpdString(const char* value)
{
    std::string out;
    for (const char* p = value; *p;) {
        if (*p != '<') {
            out += *p++;
            continue;
        }
        ++p;
        int digits = 0;
        unsigned byte = 0;
        for (; *p && *p != '>'; ++p) {
            const int nibble = HexDigit(*p);
            if (nibble < 0)
                continue;
            byte = byte << 4 | unsigned(nibble);
            if (++digits == 2) {
                out += char(byte);
                digits = 0;
                byte = 0;
            }
        }
        if (*p == '>')
            ++p;
    }
    return out;
}

// libcups builds a PPD's option cache at the first cupsMarkOptions on it and loses a
// few hundred bytes of it for good (libcups 2.4). The PPD of the last job is therefore
// kept open, marked afresh for each job: a batch on one queue builds that cache once.
struct KeptPpd {
    std::mutex lock;
    std::string text;
    std::unique_ptr<ppd_file_t, PpdClose> ppd;
};

KeptPpd& LastPpd()
{
    static KeptPpd kept;
    return kept;
}

// The PPD of the descriptor, whose text this is from `start` on: found open already,
// or opened (ppdOpenFd closes the descriptor it reads, so it reads a copy). Null when
// libcups cannot read it.
ppd_file_t* OpenPpd(KeptPpd& kept, int fd, off_t start, std::string text)
{
    if (kept.ppd && kept.text == text)
        return kept.ppd.get();
    kept.ppd.reset();
    kept.text.clear();
    if (::lseek(fd, start, SEEK_SET) != start)
        return nullptr;
    const int own = ::dup(fd);
    if (own < 0)
        return nullptr;
    std::unique_ptr<ppd_file_t, PpdClose> ppd(ppdOpenFd(own));
    if (!ppd)
        return nullptr;
    kept.text = std::move(text);
    kept.ppd = std::move(ppd);
    return kept.ppd.get();
}

}  // namespace

std::optional<JobControl> PdfJobControl(int ppdFd, int jobId, const char* user, const char* title,
                                        const JobOptionList& options)
{
    const off_t start = ::lseek(ppdFd, 0, SEEK_CUR);
    std::optional<std::string> text = start < 0 ? std::nullopt : ReadToEnd(ppdFd, SIZE_MAX);
    if (!text)
        return std::nullopt;
    KeptPpd& kept = LastPpd();
    const std::lock_guard<std::mutex> guard(kept.lock);
    ppd_file_t* const ppd = OpenPpd(kept, ppdFd, start, std::move(*text));
    if (!ppd)
        return std::nullopt;
    if (!ppd->jcl_begin)
        return JobControl{};
    const ppd_attr_t* toPdf = ppdFindAttr(ppd, "JCLToPDFInterpreter", nullptr);
    if (!toPdf || !toPdf->value)
        return std::nullopt;

    ppdMarkDefaults(ppd);
    const CupsOptions marked(options);
    cupsMarkOptions(ppd, marked.Count(), marked.Get());

    // libcups writes the switch into the interpreter from jcl_ps, the PostScript one;
    // for a PDF document it is the PDF interpreter's, as CUPS' filters do it.
    std::string enterPdf = DecodePpdString(toPdf->value);
    char* const enterPostScript = ppd->jcl_ps;
    ppd->jcl_ps = enterPdf.data();
    MemoryStream header;
    if (header.Get())
        ppdEmitJCL(ppd, header.Get(), jobId, user, title);
    ppd->jcl_ps = enterPostScript;
    MemoryStream trailer;
    if (trailer.Get())
        ppdEmitJCLEnd(ppd, trailer.Get());

    std::optional<std::string> headerText = header.Text();
    std::optional<std::string> trailerText = trailer.Text();
    if (!headerText || !trailerText)
        return std::nullopt;
    return JobControl{std::move(*headerText), std::move(*trailerText)};
}

#pragma GCC diagnostic pop
