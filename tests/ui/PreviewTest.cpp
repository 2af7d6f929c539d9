#include "CheckList.h"
#include "HandMadeTiff.h"
#include "ModalWatcher.h"
#include "PreviewPicture.h"
#include "PreviewPictureInternals.h"
#include "PreviewRect.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "WindowOnFakePrinter.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace {

// The preview decodes off the window's thread, as in the program.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 3 x 2 picture whose top-left pixel is red, and a file that is no TIFF.
        WriteRgbTiff(folder / "red.tif", 3, 2, {0xFF0000u, 0x00FF00u, 0x0000FFu, 0, 0, 0});
        WriteRgbTiff(folder / "blue.tif", 2, 2, std::vector<std::uint32_t>(4, 0x0000FFu));
        std::ofstream(folder / "text.tif") << "no picture";
        for (const char* name : {"red.tif", "text.tif", "blue.tif"})
            form.JvCheckListBox1->AddPaths({(folder / name).string()});
        form.JvCheckListBox1->setFocus();
    }
    void Select(int row)
    {
        // Home selects the first entry, each Down the next: the list reports a click.
        QTest::keyClick(form.JvCheckListBox1, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(form.JvCheckListBox1, Qt::Key_Down);
    }
    QRgb TopLeft() const { return PreviewPictureInternals::Picture(*form.Image1).pixel(0, 0); }

    TempFolder folder;
    ModalWatcher watcher;
    WindowOnFakePrinter window{LongWork::EventLoopRunner};
    TForm1& form = window.form;
};

}  // namespace

TEST_F(Preview, SwitchedOffByDefaultShowsNothing)
{
    Select(0);
    EXPECT_TRUE(PreviewPictureInternals::Picture(*form.Image1).isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Preview, ShowsTheSelectedFileUprightInItsColours)
{
    form.CheckBox1->setChecked(false);
    Select(0);
    ASSERT_EQ(PreviewPictureInternals::Picture(*form.Image1).size(), QSize(3, 2));
    EXPECT_EQ(TopLeft() & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PreviewPictureInternals::Picture(*form.Image1).pixel(2, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(watcher.Boxes().empty());
}

// A file with an alpha channel shows over white, as it is printed: a transparent third,
// a black one and a half-transparent black one, at its own size and shrunk.
TEST_F(Preview, TransparencyShowsOverWhite)
{
    form.CheckBox1->setChecked(false);
    int row = 3;  // after the three files of every test
    for (const QSize size : {QSize(9, 6), QSize(900, 600)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        TiffImage image;
        image.width = std::uint32_t(size.width());
        image.height = std::uint32_t(size.height());
        image.samplesPerPixel = 4;
        image.extraSample = EXTRASAMPLE_ASSOCALPHA;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const int third = 3 * x / size.width();
                const std::uint32_t alpha = third == 0 ? 0 : third == 1 ? 255 : 128;
                image.samples.insert(image.samples.end(), {0, 0, 0, alpha});
            }
        }
        const auto path = folder / ("alpha-" + std::to_string(size.width()) + ".tif");
        WriteTiff(path, image);
        form.JvCheckListBox1->AddPaths({path.string()});
        Select(row++);
        ASSERT_EQ(PreviewPictureInternals::Picture(*form.Image1).size(), size);

        const QImage shown = form.Image1->grab().toImage();
        const Rect fit = PreviewRect(image.width, image.height, form.Image1->width(), form.Image1->height());
        const int y = fit.Top + fit.Height() / 2;
        const QRgb expected[] = {0xFFFFFF, 0x000000, 0x7F7F7F};
        for (int third = 0; third < 3; ++third) {
            const int x = fit.Left + fit.Width() * (2 * third + 1) / 6;
            EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, expected[third]) << "third " << third;
        }
    }
}

TEST_F(Preview, FileThatIsNoTiffKeepsThePreviousPicture)
{
    form.CheckBox1->setChecked(false);
    Select(0);
    Select(1);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text,
              QStringLiteral("Unable to open file '%1'").arg(QString::fromStdString((folder / "text.tif").string())));
    EXPECT_EQ(TopLeft() & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    form.CheckBox1->setChecked(true);  // switching off keeps the picture too
    Select(2);
    EXPECT_EQ(TopLeft() & 0xFFFFFF, 0xFF0000u);
}

TEST_F(Preview, BackspaceOnAnEmptyListDoesNothing)
{
    form.CheckBox1->setChecked(false);
    form.JvCheckListBox1->clear();
    QTest::keyClick(form.JvCheckListBox1, Qt::Key_Backspace);
    EXPECT_TRUE(PreviewPictureInternals::Picture(*form.Image1).isNull());
    EXPECT_TRUE(watcher.Boxes().empty());
}

namespace {

// Bytes of the process's memory that are resident now.
std::uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return resident * std::uint64_t(sysconf(_SC_PAGESIZE));
}

}  // namespace

TEST_F(Preview, RowTooWideForThePictureIsRefusedWithTheLoadersMessageAndFreed)
{
    // 70 million pixels in one row: the loader takes it (280 MB), a QImage row cannot
    // hold it (at most about 67 million 32-bit pixels).
    WriteFileBytes(folder / "wide.tif", HandMadeGreyTiff(70'000'000, 1, 1, {}));
    form.JvCheckListBox1->AddPaths({(folder / "wide.tif").string()});
    form.CheckBox1->setChecked(false);
    Select(0);
    ASSERT_EQ(TopLeft() & 0xFFFFFF, 0xFF0000u);

    const std::uint64_t before = ResidentBytes();
    QTest::keyClick(form.JvCheckListBox1, Qt::Key_End);  // the wide file, last in the list
#if !defined(__SANITIZE_ADDRESS__)
    // The white bitmap was touched in full; freed, it leaves nothing resident. (Under
    // AddressSanitizer its heap keeps freed blocks; LeakSanitizer watches them there.)
    EXPECT_LT(ResidentBytes(), before + 100'000'000) << "the bitmap was not freed";
#endif
    EXPECT_EQ(TopLeft() & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, QStringLiteral("Unable to create TJclBitmap32 buffer."));
}

// A file whose pixels are not square is shown in their shape: a fax at 204 x 98 dpi as
// if its rows were 204/98 times as many (408 x 300 as 408 x 624), one at 100 x 200 dpi
// as if they were half as many (200 x 100 as 200 x 50, smaller than the view: at that
// size).
TEST_F(Preview, PixelsThatAreNotSquareKeepTheirShape)
{
    struct Case {
        const char* name;
        std::uint32_t width, height;
        float xResolution, yResolution;
        QRect shown;
    };
    const Case cases[] = {
        {"fax.tif", 408, 300, 204, 98, {60, 0, 152, 233}},
        {"tall.tif", 200, 100, 100, 200, {36, 91, 200, 50}},
    };
    form.CheckBox1->setChecked(false);
    form.JvCheckListBox1->clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffImage image;
        image.width = c.width;
        image.height = c.height;
        image.xResolution = c.xResolution;
        image.yResolution = c.yResolution;
        for (std::uint32_t i = 0; i < c.width * c.height; ++i)
            image.samples.insert(image.samples.end(), {255, 0, 0});
        WriteTiff(folder / c.name, image);
        form.JvCheckListBox1->AddPaths({(folder / c.name).string()});
        Select(form.JvCheckListBox1->count() - 1);  // the file just added
        // its own pixels
        ASSERT_EQ(PreviewPictureInternals::Picture(*form.Image1).size(), QSize(int(c.width), int(c.height)));

        const QImage view = form.Image1->grab().toImage();
        QRect red;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if ((view.pixel(x, y) & 0xFFFFFF) == 0xFF0000u)
                    red |= QRect(x, y, 1, 1);
        EXPECT_EQ(red, c.shown);
    }
    EXPECT_TRUE(watcher.Boxes().empty());
}
