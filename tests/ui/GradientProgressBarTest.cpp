/*
 * Checks a progress bar in two ways: by the position and text it reports, and by the pixels it
 * paints. The first runs a table of ranges and requested positions. The second grabs the widget at
 * a fixed size, so that block edges, gaps, frame and text fall on known pixels.
 */
#include "GradientProgressBar.h"
#include "GradientProgressBarInternals.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct PositionCase {
    int min;
    int max;
    int set;
    int position;
    const char* text;
};

TEST(GradientProgressBar, PositionStaysInRangeAndTextIsThePercentageRoundedDown)
{
    // Text is (position - min) * 100 / (max - min), cut off: 2 in 0..3 gives 66, and 5 in 10..20
    // is raised to 10 and gives 0.
    const PositionCase cases[] = {
        {0, 100, 0, 0, "0%"},     {0, 100, 33, 33, "33%"},   {0, 100, 99, 99, "99%"},
        {0, 100, 100, 100, "100%"}, {0, 100, 150, 100, "100%"}, {0, 100, -5, 0, "0%"},
        {0, 3, 1, 1, "33%"},      {0, 3, 2, 2, "66%"},       {10, 20, 15, 15, "50%"},
        {10, 20, 5, 10, "0%"},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " set " << c.set);
        GradientProgressBar bar;
        GradientProgressBarInternals::SetMax(bar, c.max);
        GradientProgressBarInternals::SetMin(bar, c.min);
        bar.SetPosition(c.set);
        EXPECT_EQ(bar.Position(), c.position);
        EXPECT_EQ(bar.Text(), QString::fromLatin1(c.text));
    }
}

class Drawn : public ::testing::Test {
protected:
    QImage Draw(int position)
    {
        bar.resize(553, 23);
        bar.SetPosition(position);
        return bar.grab().toImage();
    }
    QRgb Window() const { return bar.palette().color(QPalette::Window).rgb(); }

    GradientProgressBar bar;
};

// The inner area starts at x = 1; 551 pixels wide. Row 2 lies above the text.
TEST_F(Drawn, HalfFilledShowsBlocksFromAquaToNavyThenTheWindowColour)
{
    const QImage image = Draw(50);  // 275 pixels filled: 17 whole blocks and 3 pixels of an 18th
    const int y = 2;
    EXPECT_EQ(image.pixel(1, y), qRgb(0, 255, 255));
    EXPECT_EQ(image.pixel(15, y), qRgb(0, 255, 255));
    EXPECT_EQ(image.pixel(16, y), Window());  // the gap after the first block
    EXPECT_EQ(image.pixel(17, y), image.pixel(31, y));
    EXPECT_NE(image.pixel(17, y), image.pixel(1, y));
    // The 18th block starts at 1 + 17 * 16 = 273 and is already navy: the gradient spans the
    // filled part, not the whole bar.
    EXPECT_EQ(image.pixel(273, y), qRgb(0, 0, 128));
    EXPECT_EQ(image.pixel(275, y), qRgb(0, 0, 128));
    EXPECT_EQ(image.pixel(276, y), Window());
    EXPECT_EQ(image.pixel(551, y), Window());
    EXPECT_EQ(image.pixel(0, y), bar.palette().color(QPalette::Shadow).rgb());
    EXPECT_EQ(image.pixel(552, y), bar.palette().color(QPalette::Shadow).rgb());
    EXPECT_EQ(image.pixel(300, 0), bar.palette().color(QPalette::Shadow).rgb());
}

TEST_F(Drawn, FullBarEndsInNavyAndEmptyBarIsWindowColourWithCentredText)
{
    const QImage full = Draw(100);
    EXPECT_EQ(full.pixel(1, 2), qRgb(0, 255, 255));
    // Here the last block is cut short too: it starts at 1 + 34 * 16 = 545 and ends at 551.
    EXPECT_EQ(full.pixel(551, 2), qRgb(0, 0, 128));

    // The same bar drops from 100 to 0, so any block left over would widen the box measured below.
    const QImage empty = Draw(0);
    // Starts null, and uniting a null rectangle with a pixel gives that pixel; the loops skip the
    // frame.
    QRect text;
    for (int y = 1; y < 22; ++y)
        for (int x = 1; x < 552; ++x)
            if (empty.pixel(x, y) != Window())
                text |= QRect(x, y, 1, 1);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.center().x(), 276, 2);
    EXPECT_NEAR(text.center().y(), 11, 2);
    EXPECT_GE(text.height(), 7);
}

}
