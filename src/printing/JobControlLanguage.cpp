#include "JobControlLanguage.h"

// libcups' PPD functions are marked deprecated, but they are the only ones that
// write a PPD's job control language.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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
    std::FILE* get() const { return file_; }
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
            const char c = *p;
            const int nibble = c >= '0' && c <= '9' ? c - '0'
                               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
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

}  // namespace

std::optional<JobControl> PdfJobControl(int ppdFd, int jobId, const char* user, const char* title,
                                        const JobOptionList& options)
{
    // ppdOpenFd closes the descriptor it reads.
    const int own = dup(ppdFd);
    if (own < 0)
        return std::nullopt;
    const std::unique_ptr<ppd_file_t, PpdClose> ppd(ppdOpenFd(own));
    if (!ppd)
        return std::nullopt;
    if (!ppd->jcl_begin)
        return JobControl{};
    const ppd_attr_t* toPdf = ppdFindAttr(ppd.get(), "JCLToPDFInterpreter", nullptr);
    if (!toPdf || !toPdf->value)
        return std::nullopt;

    ppdMarkDefaults(ppd.get());
    cups_option_t* marked = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &marked);
    cupsMarkOptions(ppd.get(), count, marked);
    cupsFreeOptions(count, marked);

    // libcups writes the switch into the interpreter from jcl_ps, the PostScript one;
    // for a PDF document it is the PDF interpreter's, as CUPS' filters do it.
    std::string enterPdf = DecodePpdString(toPdf->value);
    char* const enterPostScript = ppd->jcl_ps;
    ppd->jcl_ps = enterPdf.data();
    MemoryStream header;
    if (header.get())
        ppdEmitJCL(ppd.get(), header.get(), jobId, user, title);
    ppd->jcl_ps = enterPostScript;
    MemoryStream trailer;
    if (trailer.get())
        ppdEmitJCLEnd(ppd.get(), trailer.get());

    std::optional<std::string> headerText = header.Text();
    std::optional<std::string> trailerText = trailer.Text();
    if (!headerText || !trailerText)
        return std::nullopt;
    return JobControl{std::move(*headerText), std::move(*trailerText)};
}

#pragma GCC diagnostic pop
