// Whole-program figures of the print path, on a print system named by CUPS_SERVER
// (scripts/bench starts a private one). Every mode prints one JSON object per line.
//
//   print_bench files QUEUE SPOOL OUT REPS FILE...  each file through the print run,
//        fitted and centred, alternating with `lp -o fit-to-page -o position=center`;
//        times to accepted and to completed, submitted and delivered bytes; the time
//        to completed of our spooled document sent again as it is (what the bytes
//        alone cost) and of a minimal print-ready job (an empty page) on the queue
//   print_bench batch QUEUE SPOOL|- OUT FILE...     one run over all files: wall time
//        to all accepted and to all completed, the window's longest silence (see
//        SilenceProbe) and when it ended, the process's CPU time and the machine's idle
//        share to all accepted, the bytes delivered, and per page the wait for its decode,
//        its drawing (layout, classifying, packing, compressing) and its hand-over;
//        with SPOOL, the run's own spooled documents are then sent again, print-ready,
//        one job each, to the last completed (what handing them over costs alone)
//        The process's resident memory before the run and once all jobs completed.
//   print_bench list REPS FOLDER                    the window's folder listing: from the
//        folder dialog's OK to the full list standing (every entry in, laid out), and
//        the window's longest silence meanwhile
//   print_bench lpbatch QUEUE OUT FILE...           the same files through lp, to all
//        completed, and the bytes delivered
//   print_bench rss QUEUE FILE                      peak memory of one fitted print
//   print_bench preview REPS FILE                   decode, wrap in a QImage and fit it to
//        273 x 233 off the window's thread as the window does, then paint; the silence
//   print_bench pack REPS FILE...                   each file decoded once, then its page image
//        classified, packed and compressed on every core: rows plain, Sub, Up, and as
//        chosen for the page; wall and CPU times, compressed bytes
//   print_bench load FILE                           one decode (for hyperfine)
#include "BitmapImage.h"
#include "CheckList.h"
#include "LedgerWatch.h"
#include "Cores.h"
#include "CupsPrinter.h"
#include "EventLoopRunner.h"
#include "ForwardingPrinter.h"
#include "ImageForPdf.h"
#include "JobSubmission.h"
#include "ListWindow.h"
#include "PixelShape.h"
#include "PreviewPicture.h"
#include "PreviewRect.h"
#include "PrintRun.h"
#include "TForm1.h"
#include "TiffLoader.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <cups/cups.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A figure of /proc/self/status ("VmRSS:", "VmHWM:"), in bytes.
std::uint64_t StatusBytes(const std::string& wanted)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            std::uint64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// The window's silence as the desktop sees it: a timer due every millisecond on the
// window's thread, and the longest time between two of its turns. A thread that does
// not handle its events does not turn it.
class SilenceProbe {
public:
    SilenceProbe()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
    }
    void Start()
    {
        start_ = last_ = Clock::now();
        longest_ = 0;
        timer_.start();
    }
    // Milliseconds of the longest silence since Start.
    double Longest()
    {
        Turn();
        timer_.stop();
        return longest_;
    }
    // Milliseconds from Start to the end of the longest silence.
    double LongestEndedAt() const { return Ms(start_, longestEnd_); }

private:
    void Turn()
    {
        const auto now = Clock::now();
        if (Ms(last_, now) > longest_) {
            longest_ = Ms(last_, now);
            longestEnd_ = now;
        }
        last_ = now;
    }
    QTimer timer_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = start_;
    Clock::time_point longestEnd_ = start_;
    double longest_ = 0;
};

// The print run's view of a window that checks every entry, fits and centres, and
// runs long work off its thread as the window does.
// (The window owns its in-place runner, so it is filled where it lives.)
void FillBenchWindow(ListWindow& window, const std::vector<std::string>& files, const std::string& printer,
                     WorkRunner& runner)
{
    window.SetFiles(files);
    window.printerLine = printer;
    window.runner = &runner;
    window.onEvents = [](int) { QCoreApplication::processEvents(); };
}

// The real printer, with the moments the run reached it noted down.
class TimedPrinter : public ForwardingPrinter {
public:
    explicit TimedPrinter(CupsPrinter& printer) : ForwardingPrinter(printer) {}
    void BeginDoc() override
    {
        begin.push_back(Clock::now());
        target_.BeginDoc();
    }
    // A page drawn ahead: opened and drawn in one.
    bool BeginPrepared(std::unique_ptr<PreparedDocument> prepared) override
    {
        const auto opening = Clock::now();
        const bool opened = target_.BeginPrepared(std::move(prepared));
        if (opened)
            begin.push_back(opening);
        return opened;
    }
    void EndDoc() override
    {
        drawn.push_back(Clock::now());
        target_.EndDoc();
        accepted.push_back(Clock::now());
    }

    // Per document: opened, drawn (EndDoc called), handed over (EndDoc returned).
    std::vector<Clock::time_point> begin, drawn, accepted;
};

std::string Escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

int HighestJobId()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int highest = 0;
    for (int i = 0; i < count; ++i)
        highest = std::max(highest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return highest;
}

int JobState(int id)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    int state = 0;
    if (ipp_attribute_t* attr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        state = ippGetInteger(attr, 0);
    ippDelete(response);
    return state;
}

// What the filters said last about the job (printer-state-message at its end).
std::string JobMessage(int id)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string text;
    if (ipp_attribute_t* attr = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        text = ippGetString(attr, 0, nullptr);
    ippDelete(response);
    return text;
}

// Waits until the job is finished; returns the moment it was seen completed.
Clock::time_point WaitForCompletion(int id)
{
    for (;;) {
        const int state = JobState(id);
        if (state == IPP_JSTATE_COMPLETED)
            return Clock::now();
        if (state >= IPP_JSTATE_STOPPED)
            throw std::runtime_error("job " + std::to_string(id) + " ended in state " + std::to_string(state) +
                                     ": " + JobMessage(id));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::uintmax_t FileSize(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::filesystem::path SpoolFile(const std::string& spool, int id)
{
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", id);
    return std::filesystem::path(spool) / name;
}

// The delivered document: the queue's backend writes one file per job into out.
std::filesystem::path OutputFile(const std::string& out, int id)
{
    return std::filesystem::path(out) / ("Auftrag-" + std::to_string(id) + ".pdf");
}

// Size of the output file once the backend has written it all.
std::uintmax_t DeliveredBytes(const std::string& out, int id)
{
    return FileSize(OutputFile(out, id));
}

int RunLp(const std::string& queue, const std::string& file)
{
    const std::string command = "lp -d '" + queue + "' -o fit-to-page -o position=center '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run lp");
    char line[512] = {};
    std::string text;
    while (std::fgets(line, sizeof line, pipe))
        text += line;
    if (pclose(pipe) != 0)
        throw std::runtime_error("lp failed: " + text);
    const auto dash = text.rfind('-', text.find(" (") == std::string::npos ? text.size() : text.find(" ("));
    return std::atoi(text.c_str() + dash + 1);
}

// A one-page PDF with nothing on the page, its cross-reference table exact.
std::filesystem::path WriteEmptyPagePdf()
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "korvadel-bench-empty.pdf";
    const char* objects[] = {
        "1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n",
        "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n",
        "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<<>>>> endobj\n",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (const char* object : objects) {
        offsets.push_back(pdf.size());
        pdf += object;
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer <</Size 4/Root 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << pdf;
    return path;
}

// CPU time of the whole process so far (every thread, user and system), in ms.
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The machine's CPU ticks so far, every core: idle (with waiting for I/O) and all.
struct MachineTicks {
    std::uint64_t idle = 0;
    std::uint64_t all = 0;
};

MachineTicks ReadMachineTicks()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    stat >> cpu;
    MachineTicks ticks;
    std::uint64_t value = 0;
    for (int field = 0; field < 8 && stat >> value; ++field) {
        ticks.all += value;
        if (field == 3 || field == 4)
            ticks.idle += value;
    }
    return ticks;
}

// Share of the machine's CPU time that was idle between two readings.
double IdleShare(const MachineTicks& from, const MachineTicks& to)
{
    return to.all > from.all ? double(to.idle - from.idle) / double(to.all - from.all) : 0;
}

// Our spooled documents of jobs first .. last sent again as they are, print-ready, one
// job each, in order: milliseconds from the first submission to the last completed.
double ResendAll(const std::string& queue, const std::string& spool, int first, int last)
{
    // Copied out first, so the copying is not timed.
    std::vector<std::filesystem::path> copies;
    for (int id = first; id <= last; ++id) {
        copies.push_back(std::filesystem::temp_directory_path() /
                         ("korvadel-bench-again-" + std::to_string(id) + ".pdf"));
        std::filesystem::copy_file(SpoolFile(spool, id), copies.back(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const auto start = Clock::now();
    int resent = 0;
    for (const auto& copy : copies)
        resent = SubmitPdfJob(queue, copy.string(), {{"media", "A4"}}, true, {});
    const auto done = WaitForCompletion(resent);
    for (const auto& copy : copies)
        std::filesystem::remove(copy);
    return Ms(start, done);
}

int Files(const std::string& queue, const std::string& spool, const std::string& out, int reps,
          const std::vector<std::string>& files)
{
    const std::filesystem::path emptyPage = WriteEmptyPagePdf();
    EventLoopRunner offThread;
    CupsPrinter printer(offThread);
    SilenceProbe silence;
    for (const auto& file : files) {
        for (int rep = 0; rep < reps; ++rep) {
            // Ours: from the start of the file's iteration (decode included).
            ListWindow window;
            FillBenchWindow(window, {file}, queue, offThread);
            silence.Start();
            TimedPrinter timed(printer);
            const auto start = Clock::now();
            PrintCheckedFiles(window, timed, offThread);
            const auto accepted = Clock::now();
            const double gap = silence.Longest();
            const int ours = HighestJobId();
            const auto done = WaitForCompletion(ours);
            std::printf("{\"mode\":\"files\",\"who\":\"korvadel\",\"file\":\"%s\",\"accepted_ms\":%.1f,"
                        "\"completed_ms\":%.1f,\"submitted\":%ju,\"delivered\":%ju,\"longest_gap_ms\":%.1f,"
                        "\"decode_ms\":%.1f,\"draw_ms\":%.1f,\"submit_ms\":%.1f}\n",
                        Escape(file).c_str(), Ms(start, accepted), Ms(start, done),
                        FileSize(SpoolFile(spool, ours)), DeliveredBytes(out, ours), gap,
                        Ms(start, timed.begin.at(0)), Ms(timed.begin.at(0), timed.drawn.at(0)),
                        Ms(timed.drawn.at(0), accepted));
            std::fflush(stdout);

            // What the scheduler and the queue take for a finished document as large as
            // ours: our own spooled document sent once more, print-ready.
            std::printf("{\"mode\":\"files\",\"who\":\"transfer\",\"file\":\"%s\",\"completed_ms\":%.1f}\n",
                        Escape(file).c_str(), ResendAll(queue, spool, ours, ours));
            std::fflush(stdout);

            // What the scheduler and the queue take for a job at least.
            const auto minimalStart = Clock::now();
            const int minimal = SubmitPdfJob(queue, emptyPage.string(), {{"media", "A4"}}, true, {});
            const auto minimalDone = WaitForCompletion(minimal);
            std::printf("{\"mode\":\"files\",\"who\":\"minimal\",\"file\":\"%s\",\"completed_ms\":%.1f}\n",
                        Escape(file).c_str(), Ms(minimalStart, minimalDone));
            std::fflush(stdout);

            // CUPS' own image filters on the same queue.
            const auto lpStart = Clock::now();
            const int theirs = RunLp(queue, file);
            const auto lpAccepted = Clock::now();
            Clock::time_point lpDone;
            try {
                lpDone = WaitForCompletion(theirs);
            } catch (const std::exception& e) {
                // CUPS' image filters cannot read every TIFF (JPEG-compressed ones).
                std::printf("{\"mode\":\"files\",\"who\":\"lp\",\"file\":\"%s\",\"failed\":\"%s\"}\n",
                            Escape(file).c_str(), Escape(e.what()).c_str());
                std::fflush(stdout);
                continue;
            }
            std::printf("{\"mode\":\"files\",\"who\":\"lp\",\"file\":\"%s\",\"accepted_ms\":%.1f,"
                        "\"completed_ms\":%.1f,\"submitted\":%ju,\"delivered\":%ju}\n",
                        Escape(file).c_str(), Ms(lpStart, lpAccepted), Ms(lpStart, lpDone),
                        FileSize(SpoolFile(spool, theirs)), DeliveredBytes(out, theirs));
            std::fflush(stdout);
        }
    }
    return 0;
}

// Bytes the queue's backend wrote for jobs first .. last.
std::uintmax_t DeliveredBytes(const std::string& out, int first, int last)
{
    std::uintmax_t bytes = 0;
    for (int id = first; id <= last; ++id)
        bytes += DeliveredBytes(out, id);
    return bytes;
}

int Batch(const std::string& queue, const std::string& spool, const std::string& out,
          const std::vector<std::string>& files)
{
    EventLoopRunner offThread;
    CupsPrinter printer(offThread);
    ListWindow window;
    FillBenchWindow(window, files, queue, offThread);
    printer.PrinterIndex();
    TimedPrinter timed(printer);
    // The window's list and its ledger, which follows the run's jobs to their end as the
    // window does (no box: nothing is told).
    CheckList list;
    list.AddPaths(files);
    QLabel problems;
    QWidget shown;
    LedgerWatch ledger(timed, offThread, list, problems, shown, [] { return false; });
    const int before = HighestJobId();
    const std::uint64_t rssBefore = StatusBytes("VmRSS:");
    SilenceProbe silence;
    silence.Start();
    const MachineTicks ticksBefore = ReadMachineTicks();
    const double cpuBefore = ProcessCpuMs();
    const auto start = Clock::now();
    ledger.RunBegins();
    PrintCheckedFiles(window, timed, offThread, &ledger.Ledger());
    ledger.RunEnded();
    const auto accepted = Clock::now();
    const double cpu = ProcessCpuMs() - cpuBefore;
    const MachineTicks ticksAccepted = ReadMachineTicks();
    const double gap = silence.Longest();
    const int last = HighestJobId();
    // The window meanwhile, handling its events, until the last job has completed and
    // the ledger has seen every job end (at its next question, up to a second later).
    SilenceProbe following;
    following.Start();
    std::optional<Clock::time_point> completed;
    std::optional<Clock::time_point> followed;
    while (!completed || !followed) {
        if (!completed) {
            const int state = JobState(last);
            if (state == IPP_JSTATE_COMPLETED)
                completed = Clock::now();
            else if (state >= IPP_JSTATE_STOPPED)
                throw std::runtime_error("job " + std::to_string(last) + " ended in state " + std::to_string(state));
        }
        if (!followed && ledger.Ledger().OpenJobs().empty())
            followed = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    const double followingGap = following.Longest();
    const auto done = *completed;
    const std::uint64_t rssAfter = StatusBytes("VmRSS:");
    // Per page: from the previous page's hand-over (or the click) to the page being
    // opened, which is mostly the wait for its decode; its drawing; its hand-over.
    std::string pages;
    for (std::size_t i = 0; i < timed.begin.size() && i < timed.accepted.size(); ++i) {
        const auto previous = i == 0 ? start : timed.accepted[i - 1];
        char page[160];
        std::snprintf(page, sizeof page, "%s{\"wait_ms\":%.1f,\"draw_ms\":%.1f,\"handover_ms\":%.1f}",
                      i == 0 ? "" : ",", Ms(previous, timed.begin[i]), Ms(timed.begin[i], timed.drawn[i]),
                      Ms(timed.drawn[i], timed.accepted[i]));
        pages += page;
    }
    const double resent = spool == "-" ? 0 : ResendAll(queue, spool, before + 1, last);
    std::printf("{\"mode\":\"batch\",\"files\":%zu,\"jobs\":%d,\"accepted_ms\":%.1f,\"completed_ms\":%.1f,"
                "\"followed_ms\":%.1f,\"following_gap_ms\":%.1f,"
                "\"longest_gap_ms\":%.1f,\"gap_ended_ms\":%.1f,\"cpu_ms\":%.1f,\"idle_share\":%.3f,"
                "\"delivered\":%ju,\"resent_ms\":%.1f,\"rss_before\":%ju,\"rss_after\":%ju,\"pages\":[%s]}\n",
                files.size(), last - before, Ms(start, accepted), Ms(start, done), Ms(start, *followed), followingGap, gap,
                silence.LongestEndedAt(), cpu,
                IdleShare(ticksBefore, ticksAccepted),
                DeliveredBytes(out, before + 1, last), resent, static_cast<std::uintmax_t>(rssBefore),
                static_cast<std::uintmax_t>(rssAfter), pages.c_str());
    return 0;
}

// The same files through `lp -o fit-to-page`, one job each, to the last completed
// (a queue completes its jobs in order).
int LpBatch(const std::string& queue, const std::string& out, const std::vector<std::string>& files)
{
    const auto start = Clock::now();
    int first = 0;
    int last = 0;
    for (const auto& file : files) {
        last = RunLp(queue, file);
        if (first == 0)
            first = last;
    }
    const auto accepted = Clock::now();
    const auto done = WaitForCompletion(last);
    std::printf("{\"mode\":\"lpbatch\",\"files\":%zu,\"accepted_ms\":%.1f,\"completed_ms\":%.1f,"
                "\"delivered\":%ju}\n",
                files.size(), Ms(start, accepted), Ms(start, done), DeliveredBytes(out, first, last));
    return 0;
}

// Peak resident memory so far, in bytes.
std::uint64_t PeakRss()
{
    return StatusBytes("VmHWM:");
}

int Rss(const std::string& queue, const std::string& file)
{
    std::uint32_t width = 0, height = 0;
    if (TIFF* tif = TIFFOpen(file.c_str(), "r")) {
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFClose(tif);
    }
    EventLoopRunner offThread;
    CupsPrinter printer(offThread);
    ListWindow window;
    FillBenchWindow(window, {file}, queue, offThread);
    // Idle: the program with its printer chosen, before the click.
    printer.PrinterIndex();
    printer.PageWidth();
    const std::uint64_t idle = PeakRss();
    PrintCheckedFiles(window, printer, offThread);
    const std::uint64_t peak = PeakRss();
    std::printf("{\"mode\":\"rss\",\"file\":\"%s\",\"bitmap\":%ju,\"idle\":%ju,\"peak\":%ju}\n",
                Escape(file).c_str(), std::uintmax_t(width) * height * 4, std::uintmax_t(idle),
                std::uintmax_t(peak));
    return 0;
}

int Preview(int reps, const std::string& file)
{
    EventLoopRunner offThread;
    SilenceProbe silence;
    const QSize area(273, 233);
    for (int rep = 0; rep < reps; ++rep) {
        silence.Start();
        const auto start = Clock::now();
        Clock::time_point decoded, copied;
        QImage picture, fitted;
        QSize shown;
        // As the window does: all of it off the window's thread.
        offThread.Run(
            [&] {
                TBitmap bitmap;
                LoadTiffBitmap(file, bitmap);
                decoded = Clock::now();
                const ShapedSize shaped = ShapedSizeOf(bitmap);
                picture = BitmapImageOwning(std::move(bitmap));
                shown = QSize(int(shaped.width), int(shaped.height));
                copied = Clock::now();
                fitted = PreviewPicture::FitToArea(picture, shown, area, 1.0);
            },
            WhileWorking::HoldUserInput);
        const auto fittedAt = Clock::now();
        // The preview area's size in the window, painted as its paint event does.
        QImage view(area, QImage::Format_ARGB32_Premultiplied);
        view.fill(Qt::white);
        {
            QPainter painter(&view);
            const Rect fit = PreviewRect(std::uint32_t(shown.width()), std::uint32_t(shown.height()),
                                         view.width(), view.height());
            painter.drawImage(QPoint(fit.Left, fit.Top), fitted);
        }
        const auto painted = Clock::now();
        const double gap = silence.Longest();
        std::printf("{\"mode\":\"preview\",\"file\":\"%s\",\"total_ms\":%.1f,\"decode_ms\":%.1f,"
                    "\"copy_ms\":%.1f,\"fit_ms\":%.1f,\"paint_ms\":%.1f,\"longest_gap_ms\":%.1f}\n",
                    Escape(file).c_str(), Ms(start, painted), Ms(start, decoded), Ms(decoded, copied),
                    Ms(copied, fittedAt), Ms(fittedAt, painted), gap);
    }
    return 0;
}

const char* PredictorName(RowPredictor predictor)
{
    return predictor == RowPredictor::Sub ? "sub" : predictor == RowPredictor::Up ? "up" : "plain";
}

int Pack(int reps, const std::vector<std::string>& files)
{
    const unsigned threads = UsableCores();
    for (const auto& file : files) {
        TBitmap bitmap;
        LoadTiffBitmap(file, bitmap);
        const Rect whole{0, 0, std::int32_t(bitmap.Width()), std::int32_t(bitmap.Height())};
        const std::optional<RowPredictor> ways[] = {RowPredictor::Plain, RowPredictor::Sub, RowPredictor::Up,
                                                    std::nullopt};
        for (const auto& way : ways) {
            for (int rep = 0; rep < reps; ++rep) {
                const double cpu = ProcessCpuMs();
                const auto start = Clock::now();
                const PdfImageData image = PackForPdf(bitmap, whole, false, threads, way);
                const auto end = Clock::now();
                std::printf("{\"mode\":\"pack\",\"file\":\"%s\",\"way\":\"%s\",\"stored\":\"%s\","
                            "\"ms\":%.1f,\"cpu_ms\":%.1f,\"bytes\":%zu,\"raw\":%zu}\n",
                            Escape(file).c_str(), way ? PredictorName(*way) : "chosen",
                            PredictorName(image.zlib.predictor), Ms(start, end), ProcessCpuMs() - cpu,
                            image.zlib.Size(),
                            std::size_t(image.height) *
                                (image.bitsPerComponent == 1 ? (std::size_t(image.width) + 7) / 8
                                 : image.grey                ? std::size_t(image.width)
                                                             : std::size_t(image.width) * 3));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

// The window chooses folder in its folder dialog, reps times: from the dialog's OK to
// the list standing, and the window's longest silence from that OK.
int List(int reps, const std::string& folder)
{
    EventLoopRunner offThread;
    CupsPrinter printer(offThread);
    const std::string settings = std::filesystem::temp_directory_path() / "korvadel-bench-Settings.ini";
    TForm1 form(printer, printer, offThread, settings);
    form.show();
    QCoreApplication::processEvents();
    SilenceProbe silence;
    Clock::time_point ok;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        dialog->setDirectory(QString::fromStdString(folder));
        silence.Start();
        ok = Clock::now();
        static_cast<QDialog*>(dialog)->accept();
    });
    for (int rep = 0; rep < reps; ++rep) {
        answer.start();
        form.Button1->click();
        // Laid out: the view lays out its entries in the first turn of the loop.
        QCoreApplication::processEvents();
        const auto stood = Clock::now();
        const double gap = silence.Longest();
        std::printf("{\"mode\":\"list\",\"entries\":%d,\"list_ms\":%.1f,\"longest_gap_ms\":%.1f}\n",
                    form.JvCheckListBox1->count(), Ms(ok, stood), gap);
        std::fflush(stdout);
    }
    form.close();
    std::filesystem::remove(settings);
    return 0;
}

int Usage(const char* self)
{
    std::fprintf(stderr,
                 "usage: %s files QUEUE SPOOL OUT REPS FILE... | batch QUEUE SPOOL|- OUT FILE... | lpbatch QUEUE OUT FILE... |"
                 " rss QUEUE FILE | list REPS FOLDER |"
                 " preview REPS FILE | pack REPS FILE... | load FILE\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage(argv[0]);
    SilenceTiffMessages();
    const std::string mode = argv[1];
    if (mode == "load") {
        TBitmap bitmap;
        LoadTiffBitmap(argv[2], bitmap);
        return bitmap.Empty() ? 1 : 0;
    }
    if (mode == "pack" && argc >= 4)
        return Pack(std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        if (mode == "files" && argc >= 7)
            return Files(argv[2], argv[3], argv[4], std::atoi(argv[5]), std::vector<std::string>(argv + 6, argv + argc));
        if (mode == "batch" && argc >= 6)
            return Batch(argv[2], argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc));
        if (mode == "lpbatch" && argc >= 5)
            return LpBatch(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
        if (mode == "list" && argc == 4)
            return List(std::atoi(argv[2]), argv[3]);
        if (mode == "rss" && argc == 4)
            return Rss(argv[2], argv[3]);
        if (mode == "preview" && argc == 4)
            return Preview(std::atoi(argv[2]), argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return Usage(argv[0]);
}
