// A queue's own defaults, set by its administrator, give our page the same copies,
// sides and layout as CUPS gives the same image printed with lp on that queue.
#include "CupsPrinter.h"
#include "PrintSystemTest.h"
#include "RunProgram.h"
#include "TestFiles.h"
#include "TiffFixtures.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct DefaultCase {
    std::vector<std::string> options;  // lpadmin -o each
};

const DefaultCase kDefaults[] = {
    {{"copies-default=2"}},
    {{"sides-default=two-sided-long-edge"}},
    {{"number-up-default=2"}},
    {{"page-border-default=single"}},
    {{"mirror-default=true"}},
    {{"Duplex=DuplexNoTumble"}},  // the PPD's own default
    {{"copies-default=2", "number-up-default=2", "page-border-default=single"}},
};

// What a printed sheet shows, from the queue's final output (a PDF inside PJL).
struct Output {
    int pages = 0;
    std::string pjlSettings;  // the header's @PJL SET lines but the user's
    // Where the image's black corner lies from the centre of the ink: 0 top left,
    // 1 top right, 2 bottom left, 3 bottom right. Turning the page moves it on by
    // a step of the same sense each time; mirroring reverses that sense.
    int darkCorner = -1;
    long inkArea = 0;           // the inked bounding box on the first page, in dots
};

Output Inspect(const fs::path& printed, const fs::path& work)
{
    const std::string data = ReadFileText(printed);
    Output out;
    const std::size_t start = data.find("%PDF");
    EXPECT_NE(start, std::string::npos) << printed;
    if (start == std::string::npos)
        return out;
    std::istringstream header(data.substr(0, start));
    for (std::string line; std::getline(header, line);)
        if (line.rfind("@PJL SET ", 0) == 0 && line.find("USERNAME") == std::string::npos)
            out.pjlSettings += line + "\n";
    const fs::path pdf = work / "printed.pdf";
    WriteFileBytes(pdf, std::vector<std::uint8_t>(data.begin() + std::ptrdiff_t(start), data.end()));

    const ProgramResult info = RunProgram({"pdfinfo", pdf.string()});
    EXPECT_EQ(info.exitCode, 0) << info.output;
    const std::size_t pages = info.output.find("Pages:");
    if (pages != std::string::npos)
        out.pages = std::stoi(info.output.substr(pages + 6));

    // Letter at 30 dpi.
    const RgbImage page = RenderPdfPage(pdf, 30, 0, 0, 255, 330, work);
    int left = page.width, right = -1, top = page.height, bottom = -1;
    double darkX = 0, darkY = 0;
    long dark = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const std::uint32_t p = page.Pixel(x, y);
            if (p == 0xffffff)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            if ((p & 0xff) < 0x40 && (p >> 8 & 0xff) < 0x40 && (p >> 16) < 0x40) {
                darkX += x;
                darkY += y;
                ++dark;
            }
        }
    if (right >= left && dark > 0) {
        out.inkArea = long(right - left + 1) * (bottom - top + 1);
        out.darkCorner = (darkX / double(dark) < (left + right) / 2.0 ? 0 : 1) +
                         (darkY / double(dark) < (top + bottom) / 2.0 ? 0 : 2);
    }
    return out;
}

class QueueDefaultsTest : public PrintSystemTest {
protected:
    // Waits until the job has ended; the queue's output of it.
    fs::path Finished(int jobId, const std::string& name)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const auto jobs = cups_.Jobs();
            const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j.id == jobId; });
            if (job != jobs.end() && job->state >= 7) {
                EXPECT_EQ(job->state, 9) << name;
                break;
            }
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "job " << jobId << " did not end";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return cups_.Output(jobId);
    }

    // Our page and lp's image on the queue; the outputs as inspected.
    std::pair<Output, Output> PrintBoth(const std::string& queue, const fs::path& tiff)
    {
        CupsPrinter printer(inPlace_);
        const auto names = printer.Printers();
        printer.SetPrinterIndex(int(std::find(names.begin(), names.end(), queue) - names.begin()));
        const TBitmap bitmap = Image();
        const auto ours = PrintOne(printer, [&](PageCanvas& canvas) {
            canvas.DrawScaled(Rect{0, 0, 1200, 800}, bitmap);
        });
        const fs::path ourOutput = Finished(ours.id, queue + "-ours");

        const ProgramResult lp = RunProgram({"lp", "-d", queue, tiff.string()});
        EXPECT_EQ(lp.exitCode, 0) << lp.output;
        const fs::path lpOutput = Finished(cups_.Jobs().back().id, queue + "-lp");
        return {Inspect(ourOutput, folder_.Path()), Inspect(lpOutput, folder_.Path())};
    }

    // 60 x 40: grey with a black top left corner of 20 x 13.
    static TBitmap Image()
    {
        TBitmap bitmap;
        bitmap.SetSize(60, 40);
        for (std::uint32_t y = 0; y < 40; ++y)
            for (std::uint32_t x = 0; x < 60; ++x)
                bitmap.Pixels()[y * 60 + x] = x < 20 && y < 13 ? 0xff000000u : 0xff808080u;
        return bitmap;
    }
};

TEST_F(QueueDefaultsTest, OurPageComesOutAsLpPrintsTheImage)
{
    const fs::path tiff = folder_.Path() / "image.tif";
    const TBitmap image = Image();
    WriteRgbTiff(tiff, 60, 40, std::vector<std::uint32_t>(image.Pixels(), image.Pixels() + 60 * 40));

    cups_.AddQueueKeepingOutput("Plain", PrivateCups::Model::Letter600dpi);
    const auto [oursPlain, lpPlain] = PrintBoth("Plain", tiff);
    ASSERT_EQ(oursPlain.pages, 1);
    ASSERT_EQ(lpPlain.pages, 1);
    ASSERT_EQ(oursPlain.darkCorner, 0);
    ASSERT_GE(lpPlain.darkCorner, 0);
    ASSERT_GT(oursPlain.inkArea, 0);
    ASSERT_GT(lpPlain.inkArea, 0);

    int row = 0;
    for (const DefaultCase& c : kDefaults) {
        SCOPED_TRACE(c.options.front() + (c.options.size() > 1 ? " ..." : ""));
        const std::string queue = "Q" + std::to_string(++row);
        cups_.AddQueueKeepingOutput(queue, PrivateCups::Model::Letter600dpi);
        for (const std::string& option : c.options)
            cups_.SetQueueOption(queue, option);
        const auto [ours, lp] = PrintBoth(queue, tiff);
        EXPECT_EQ(ours.pages, lp.pages);
        EXPECT_EQ(ours.pjlSettings, lp.pjlSettings);
        // Mirrored or not as lp's image is (lp may turn an image to fit the paper).
        EXPECT_EQ(ours.darkCorner == oursPlain.darkCorner, lp.darkCorner == lpPlain.darkCorner)
            << ours.darkCorner << " " << lp.darkCorner << " " << lpPlain.darkCorner;
        // The page keeps its size as lp's image keeps its own (n-up would shrink it).
        const double ourScale = double(ours.inkArea) / double(oursPlain.inkArea);
        const double lpScale = double(lp.inkArea) / double(lpPlain.inkArea);
        EXPECT_NEAR(ourScale, lpScale, 0.1) << ours.inkArea << " " << lp.inkArea;
    }
}

}  // namespace
