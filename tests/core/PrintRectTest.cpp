/*
 * Checks where an image lands on a printed page and in the preview. A table and a random sweep
 * pass pixel and page sizes straight to ComputePrintRect. A second table gives a bitmap a
 * resolution, sends it through PutOnPage to a fake printer as one document per layout, and reads
 * the drawings back from the printer's sent list. The same bitmap's shaped size then goes through
 * PreviewRect, so page and preview are held to the same proportions.
 */
#include "FakePrinter.h"
#include "PagePlacement.h"
#include "PixelShape.h"
#include "PreviewRect.h"
#include "PrintRect.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <utility>

struct PlacementCase {
    std::uint32_t w, h;
    int pw, ph;
    bool center;
    Rect expected;
};

class PrintRectTable : public testing::TestWithParam<PlacementCase> {};

TEST_P(PrintRectTable, GivesTheRectangle)
{
    const auto& c = GetParam();
    EXPECT_EQ(ComputePrintRect(c.w, c.h, c.pw, c.ph, c.center), c.expected);
}

// The smaller of the two page-to-image ratios scales both sides, and fractions are cut off. For
// 1700 x 2200 on 4760 x 6814 the ratio is 2.8 from the width; single precision leaves 4759 x 6159
// instead of 4760 x 6160. Centring halves the spare 655 rows to a top of 327, and the bottom is
// 327 + 6159 = 6486.
INSTANTIATE_TEST_SUITE_P(Page, PrintRectTable, testing::Values(
    PlacementCase{1700, 2200, 4760, 6814, true, {0, 327, 4759, 6486}},
    PlacementCase{1700, 2200, 4760, 6814, false, {0, 0, 4759, 6159}},
    PlacementCase{2480, 3508, 4760, 6814, true, {0, 40, 4759, 6773}},
    PlacementCase{100, 50, 4760, 6814, true, {0, 2217, 4759, 4596}},
    PlacementCase{1728, 2200, 4800, 6600, true, {0, 244, 4799, 6355}},
    PlacementCase{3, 3, 10, 10, true, {0, 0, 9, 9}},
    PlacementCase{2400, 3000, 4800, 6600, true, {0, 300, 4800, 6300}},
    PlacementCase{1000, 1000, 4760, 6814, true, {0, 1027, 4760, 5787}},
    PlacementCase{1, 2, 4760, 6814, true, {676, 0, 4083, 6814}},
    PlacementCase{3000, 7000, 4760, 6814, true, {920, 0, 3840, 6813}}));

// Whatever the sizes, the image keeps inside the page and touches two opposite
// edges, or misses them by the one pixel that the single-precision factor loses.
TEST(PrintRect, FittedSideIsThePageSideOrOneShort)
{
    // The fixed seed repeats the same sizes on each run of a build, so a failing case can be
    // reproduced.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::uint32_t> image(1, 20000);
    std::uniform_int_distribution<int> page(100, 10000);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t w = image(random), h = image(random);
        const int pw = page(random), ph = page(random);
        const Rect r = ComputePrintRect(w, h, pw, ph, true);
        ASSERT_GE(r.Left, 0);
        ASSERT_GE(r.Top, 0);
        ASSERT_LE(r.Right, pw);
        ASSERT_LE(r.Bottom, ph);
        const bool widthFits = r.Width() == pw || r.Width() == pw - 1;
        const bool heightFits = r.Height() == ph || r.Height() == ph - 1;
        ASSERT_TRUE(widthFits || heightFits) << w << "x" << h << " on " << pw << "x" << ph;
    }
}

// A bitmap whose file gives its pixels another shape than square is placed as its
// shaped size: Width across, round(Height x XResolution / YResolution) down.
struct ShapedCase {
    const char* what;
    std::uint32_t w, h;
    double xres, yres;
    // The first three belong to fitting without centring, fitting with centring, and no fitting;
    // each is left, top, right, bottom.
    Rect corner, centred, unscaled, preview;  // on 4760 x 6814 dots; in the 273 x 233 preview
    double aspect = 0;                        // width : height the fitted page must keep, within 1 %; 0: none
};

// GoogleTest finds this overload through the argument's type and shows the case by its description
// instead of dumping the struct's bytes.
void PrintTo(const ShapedCase& c, std::ostream* out)
{
    *out << c.what;
}

class ShapedPlacementTable : public testing::TestWithParam<ShapedCase> {};

TEST_P(ShapedPlacementTable, FittedCentredUnscaledAndPreviewKeepThePixelsShape)
{
    const auto& c = GetParam();
    TBitmap bitmap;
    bitmap.SetSize(c.w, c.h);
    bitmap.SetResolution(c.xres, c.yres);
    FakePrinter printer;
    // The order matters: documents 0, 1 and 2 are compared below with corner, centred and unscaled
    // in turn.
    for (const auto& [fit, center] : {std::pair{true, false}, std::pair{true, true}, std::pair{false, true}}) {
        printer.BeginDoc();
        PutOnPage(printer.Canvas(), bitmap, PageLayout(fit, center), printer.pageWidth, printer.pageHeight);
        printer.EndDoc();
    }
    // A fatal check, because the lines below index the three documents and would read past the end
    // if one were lacking.
    ASSERT_EQ(printer.sent.size(), 3u);
    for (const FakeDocument& page : printer.sent) {
        ASSERT_EQ(page.drawings.size(), 1u);
        EXPECT_EQ(page.drawings[0].width, c.w);  // the whole bitmap, the device scales
        EXPECT_EQ(page.drawings[0].height, c.h);
    }
    EXPECT_EQ(printer.sent[0].drawings[0].kind, FakeDrawing::Stretched);
    EXPECT_EQ(printer.sent[0].drawings[0].dest, c.corner);
    EXPECT_EQ(printer.sent[1].drawings[0].kind, FakeDrawing::Stretched);
    EXPECT_EQ(printer.sent[1].drawings[0].dest, c.centred);
    // Centring is on for this document but has no effect without fitting: the expected rectangle
    // starts at 0, 0. It still has the shaped size, so the fax covers 1728 x 2383 and not its
    // stored 1728 x 1145.
    EXPECT_EQ(printer.sent[2].drawings[0].kind, FakeDrawing::Unscaled);
    EXPECT_EQ(printer.sent[2].drawings[0].dest, c.unscaled);

    // The preview is given the shaped size, not the bitmap's own. The fax's 1728 x 2383 is limited
    // by the height of 233, which makes it 168 wide; half of the spare 105 columns puts its left
    // edge at 52 and its right at 220.
    const ShapedSize shown = ShapedSizeOf(bitmap);
    EXPECT_EQ(PreviewRect(shown.width, shown.height, 273, 233), c.preview);
    if (c.aspect != 0) {
        EXPECT_NEAR(double(c.centred.Width()) / c.centred.Height(), c.aspect, c.aspect / 100);
    }
}

// The fax: 1728 x round(1145 x 204 / 98) = 1728 x 2383; 100 x 200 dpi: 1000 x 700.
INSTANTIATE_TEST_SUITE_P(Page, ShapedPlacementTable, testing::Values(
    ShapedCase{"G4 fax at 204 x 98 dpi, an A4 page of 8.47 x 11.68 inches", 1728, 1145, 204, 98,
               {0, 0, 4759, 6564}, {0, 125, 4759, 6689}, {0, 0, 1728, 2383}, {52, 0, 220, 233}, 8.47 / 11.68},
    ShapedCase{"100 x 200 dpi: rows compressed", 1000, 1400, 100, 200,
               {0, 0, 4760, 3332}, {0, 1741, 4760, 5073}, {0, 0, 1000, 700}, {0, 21, 273, 212}, 1000.0 / 700},
    ShapedCase{"square pixels: as they are", 1700, 2200, 300, 300,
               {0, 0, 4759, 6159}, {0, 327, 4759, 6486}, {0, 0, 1700, 2200}, {46, 0, 226, 233}},
    ShapedCase{"no resolution: square", 1728, 1145, 0, 0,
               {0, 0, 4759, 3154}, {0, 1830, 4759, 4984}, {0, 0, 1728, 1145}, {0, 26, 273, 206}},
    ShapedCase{"one resolution only: square", 1728, 1145, 204, 0,
               {0, 0, 4759, 3154}, {0, 1830, 4759, 4984}, {0, 0, 1728, 1145}, {0, 26, 273, 206}},
    ShapedCase{"1 x 1000000 dpi: at least one row", 1728, 1145, 1, 1000000,
               {0, 0, 4759, 2}, {0, 3406, 4759, 3408}, {0, 0, 1728, 1}, {0, 116, 273, 116}},
    ShapedCase{"1000000 x 1 dpi: at most 2^30 rows", 1728, 1145, 1000000, 1,
               {0, 0, 0, 6814}, {2380, 0, 2380, 6814}, {0, 0, 1728, 1 << 30}, {136, 0, 136, 233}},
    ShapedCase{"the largest finite ratio", 1728, 1145, 1.7976931348623157e308, 4.9406564584124654e-324,
               {0, 0, 0, 6814}, {2380, 0, 2380, 6814}, {0, 0, 1728, 1 << 30}, {136, 0, 136, 233}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
