/*
 * Builds the fixture that printer tests run on and checks what the scheduler received from them.
 * The constructor picks an own or the shared scheduler and notes how many jobs it already holds;
 * PrintOne drives one document through the printer and hands back the resulting job, which the two
 * Expect methods then take apart. Placement is checked by rendering the job's PDF and comparing
 * its dots with the same formula that filled the bitmap, so pattern and check cannot drift apart.
 */
#include "PrintSystemTest.h"

#include "CupsPrinter.h"

#include <algorithm>
#include <memory>

// Colours depend only on the cell: pixel 25, 10 lies in cell 2, 1 and gets red 123, green 159,
// blue 123. The remainders cap the channels at 199, 229 and 219, so no cell can be mistaken for
// the white paper that ExpectPlacement skips.
std::uint32_t PatternPixel(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t cx = x / 10;
    const std::uint32_t cy = y / 10;
    const std::uint32_t red = (cx * 53 + cy * 17) % 200;
    const std::uint32_t green = (cx * 29 + cy * 71) % 200 + 30;
    const std::uint32_t blue = (cx * 11 + cy * 101) % 220;
    const std::uint32_t alpha = ((cx + cy) % 3) * 0x7F;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

TBitmap PatternBitmap(std::uint32_t width, std::uint32_t height)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap.ScanLine(y);
        for (std::uint32_t x = 0; x < width; ++x)
            row[x] = PatternPixel(x, y);
    }
    return bitmap;
}

// cups_ may refer to the object own_ holds, so own_ must stay declared before it in the class.
PrintSystemTest::PrintSystemTest(PrintSystem system)
    : own_(system == PrintSystem::Own ? std::make_unique<PrivateCups>() : nullptr),
      cups_(own_ ? *own_ : SharedPrivateCups())
{
    if (own_)
        own_->AddTestQueues(kGenericPdf.name);
    else
        cups_.SetDefault(kGenericPdf.name);  // a shared test may have chosen another
    // A shared scheduler still holds the jobs of earlier tests; NewJobs leaves out this many.
    jobsBefore_ = cups_.Jobs().size();
}

std::vector<PrivateCups::Job> PrintSystemTest::NewJobs() const
{
    return cups_.JobsAfter(jobsBefore_);
}

// Counts the jobs afresh on each call, so a test may print several times. The checks do not stop
// the test: if no job arrived, the failure is recorded and the last older job, or an empty one, is
// returned.
PrivateCups::Job PrintSystemTest::PrintOne(CupsPrinter& printer, const std::function<void(PageCanvas&)>& draw)
{
    const std::size_t before = cups_.Jobs().size();
    printer.BeginDoc();
    draw(printer.Canvas());
    printer.EndDoc();
    const auto jobs = cups_.Jobs();
    EXPECT_EQ(jobs.size(), before + 1);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(TempFilesClosedSoon());
    return jobs.empty() ? PrivateCups::Job{} : jobs.back();
}

void PrintSystemTest::ExpectPlacement(const PrivateCups::Job& job, const QueueGeometry& queue, const Rect& rect,
                                      const Rect& source, bool exact,
                                      const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& pixel)
{
    // The printable area and a border of two dots around it.
    constexpr int border = 2;
    // The crop starts two dots outside the printable area, so ink that strays over its edge is
    // seen. For Generic-PDF it starts at 148, 298 and measures 4804 x 6004.
    const RgbImage page = RenderPdfPage(job.document, queue.dpi, queue.marginLeft - border,
                                        queue.marginTop - border, queue.pageWidth + 2 * border,
                                        queue.pageHeight + 2 * border, folder_.Path());
    ASSERT_EQ(page.width, queue.pageWidth + 2 * border);
    ASSERT_EQ(page.height, queue.pageHeight + 2 * border);

    // Starts inside out, so the first inked dot sets all four edges; a blank page leaves it so and
    // fails the checks below. Right and Bottom lie one past the last inked dot, as in rect.
    Rect inked{page.width, page.height, -1, -1};
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (page.Pixel(x, y) != 0xFFFFFF) {
                inked.Left = std::min(inked.Left, x - border);
                inked.Top = std::min(inked.Top, y - border);
                inked.Right = std::max(inked.Right, x - border + 1);
                inked.Bottom = std::max(inked.Bottom, y - border + 1);
            }
        }
    }
    EXPECT_NEAR(inked.Left, rect.Left, 1);
    EXPECT_NEAR(inked.Top, rect.Top, 1);
    EXPECT_NEAR(inked.Right, rect.Right, 1);
    EXPECT_NEAR(inked.Bottom, rect.Bottom, 1);

    int compared = 0;
    int different = 0;
    auto compare = [&](int deviceX, int deviceY, std::uint32_t sourceX, std::uint32_t sourceY) {
        ++compared;
        if (page.Pixel(deviceX + border, deviceY + border) != (pixel(sourceX, sourceY) & 0xFFFFFF))
            ++different;
    };
    if (exact) {
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x)
                compare(x, y, std::uint32_t(source.Left + x - rect.Left), std::uint32_t(source.Top + y - rect.Top));
    } else {
        // Scaled images are sampled at cell centres, away from the cell edges where rounding could
        // pick the neighbour. With 700 pixels on 4666 dots from 67, the first centre, 5, falls on
        // dot 67 + 33 = 100.
        const double scaleX = double(rect.Width()) / source.Width();
        const double scaleY = double(rect.Height()) / source.Height();
        for (int cy = source.Top / 10; cy * 10 + 5 < source.Bottom; ++cy) {
            for (int cx = source.Left / 10; cx * 10 + 5 < source.Right; ++cx) {
                const int x = rect.Left + int((cx * 10 + 5 - source.Left) * scaleX);
                const int y = rect.Top + int((cy * 10 + 5 - source.Top) * scaleY);
                compare(x, y, std::uint32_t(cx * 10 + 5), std::uint32_t(cy * 10 + 5));
            }
        }
    }
    // With nothing compared, the count of differences would be zero and prove nothing.
    EXPECT_GT(compared, 0);
    EXPECT_EQ(different, 0) << "of " << compared << " pixels compared";
}

void PrintSystemTest::ExpectOneLosslessImage(const PrivateCups::Job& job, int width, int height,
                                             const std::string& color, int bits)
{
    const auto images = ListPdfImages(job.document);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].type, "image");
    EXPECT_EQ(images[0].width, width);
    EXPECT_EQ(images[0].height, height);
    EXPECT_EQ(images[0].encoding, "image");  // Flate; JPEG would say "jpeg"
    EXPECT_EQ(images[0].color, color);
    EXPECT_EQ(images[0].bitsPerComponent, bits);
}
