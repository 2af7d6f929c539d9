// A queue whose PPD wants a job control language (PJL) around PDF still gets a page
// as print-ready PDF, wrapped in the same header and trailer CUPS' own image filter
// writes for that queue and job.
#include "CupsPrinterInternals.h"
#include "JobControlLanguage.h"
#include "PrintSystemTest.h"
#include "RunProgram.h"
#include "TestFiles.h"
#include "TiffFixtures.h"

#include <QPageSize>
#include <QPrinter>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

namespace {

struct JclCase {
    const char* what;
    QPageSize::PageSizeId paper;
    QPrinter::DuplexMode duplex;
    const char* options;  // the same settings as CUPS options for the image filter
};

const JclCase kJcl[] = {
    {"the queue's defaults", QPageSize::Letter, QPrinter::DuplexNone, "media=Letter sides=one-sided"},
    {"A4, both sides", QPageSize::A4, QPrinter::DuplexLongSide, "media=A4 sides=two-sided-long-edge"},
};

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// What comes before the PDF and after its last end-of-file marker (and that line's end).
std::pair<std::string, std::string> AroundPdf(const std::string& document)
{
    const std::size_t start = document.find("%PDF");
    std::size_t end = document.rfind("%%EOF");
    if (start == std::string::npos || end == std::string::npos)
        return {};
    end += 5;
    if (end < document.size() && document[end] == '\n')
        ++end;
    return {document.substr(0, start), document.substr(end)};
}

TEST_F(SharedPrintSystemTest, PjlQueueGetsPrintReadyPdfInTheImageFiltersJcl)
{
    const std::filesystem::path tiff = folder_.Path() / "image.tif";
    WriteRgbTiff(tiff, 60, 40, std::vector<std::uint32_t>(60 * 40, 0xff336699u));
    const std::string ppd = (cups_.Folder() / "ppd" / "Generic-PDF.ppd").string();
    const TBitmap bitmap = PatternBitmap(60, 40);
    for (const JclCase& c : kJcl) {
        SCOPED_TRACE(c.what);
        CupsPrinter printer(inPlace_);
        printer.PrinterIndex();  // Generic-PDF: its PPD has *JCLBegin
        CupsPrinterInternals::Device(printer).setPageSize(QPageSize(c.paper));
        CupsPrinterInternals::Device(printer).setDuplex(c.duplex);
        const auto job = PrintOne(printer, [&](PageCanvas& canvas) { canvas.DrawScaled(Rect{0, 0, 60, 40}, bitmap); });
        EXPECT_EQ(job.printer, "Generic-PDF");
        EXPECT_EQ(job.attributes.at("document-format"), "application/vnd.cups-pdf");

        // CUPS' image filter on the same queue's PPD, for the same job, user and title.
        setenv("PPD", ppd.c_str(), 1);
        const std::string imageJob = folder_.Path() / "image-job.pdf";
        const ProgramResult filter =
            RunProgram({"sh", "-c", "exec /usr/lib/cups/filter/imagetopdf \"$@\" >\"$0\" 2>/dev/null", imageJob,
                        std::to_string(job.id), job.attributes.at("job-originating-user-name"), job.name, "1",
                        c.options, tiff.string()});
        unsetenv("PPD");
        ASSERT_EQ(filter.exitCode, 0) << filter.output;
        const auto expected = AroundPdf(Text(ReadFileBytes(imageJob)));
        ASSERT_FALSE(expected.first.empty());
        ASSERT_NE(expected.first.find("@PJL ENTER LANGUAGE = PDF"), std::string::npos) << expected.first;

        // The spooled document as the scheduler received it: our PDF inside that JCL.
        const auto sent = AroundPdf(Text(ReadFileBytes(job.document)));
        EXPECT_EQ(sent.first, expected.first);
        EXPECT_EQ(sent.second, expected.second);
        EXPECT_EQ(ListPdfImages(job.document).size(), 1u);
    }
}

TEST(PdfJobControl, ManyJobsOnOneQueueTakeNoMoreMemory)
{
    const int fd = ::open(kGenericPdfPpd, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << kGenericPdfPpd;
    const JobOptionList options{{"media", "A4"}, {"sides", "two-sided-long-edge"}};
    const auto job = [&](int id) {
        ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
        const std::optional<JobControl> control = PdfJobControl(fd, id, "anna", "", options);
        ASSERT_TRUE(control);
        EXPECT_NE(control->header.find("@PJL"), std::string::npos);
    };
    job(1);
    const std::size_t before = mallinfo2().uordblks;
    for (int id = 2; id < 302; ++id)
        job(id);
    const std::size_t after = mallinfo2().uordblks;
    ::close(fd);
    // A PPD opened and marked for every job loses a few hundred bytes each time.
    EXPECT_LT(after, before + 300 * 32) << (double(after) - double(before)) / 300 << " bytes a job";
}

}  // namespace
