/*
 * Grabs a 273 x 233 PreviewPicture as an image and reads its pixels back, to check where a picture
 * lands and that shrinking it mixes no colours.
 */
#include "PreviewPicture.h"
#include "PreviewPictureInternals.h"

#include <gtest/gtest.h>

namespace {

QImage Filled(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The bounding box of the pixels of the given colour.
QRect Covered(const QImage& image, QRgb color)
{
    // A null QRect adds nothing to a union, so the first match sets the box; without a match the
    // result stays null and equals none of the expected rectangles.
    QRect covered;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                covered |= QRect(x, y, 1, 1);
    return covered;
}

TEST(PreviewPicture, PicturesAreShownCentredAndShrunkToFitButNeverEnlarged)
{
    struct Case {
        QSize picture;
        QRect shown;
    };
    // Halves are dropped: 100 x 50 leaves 173 and 183 pixels over and starts at 86, 91; 2000 x
    // 1000 scales by 273/2000 to 273 x 136 and starts at (233 - 136) / 2 = 48.
    const Case cases[] = {
        {{100, 50}, {86, 91, 100, 50}},
        {{2000, 1000}, {0, 48, 273, 136}},
        {{500, 500}, {20, 0, 233, 233}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        PreviewPicture view;
        view.resize(273, 233);
        PreviewPictureInternals::SetPicture(view, Filled(c.picture.width(), c.picture.height(), qRgb(255, 0, 0)));
        EXPECT_EQ(Covered(view.grab().toImage(), qRgb(255, 0, 0)), c.shown);
    }
}

TEST(PreviewPicture, ShrinkingDropsRowsAndColumnsWithoutSmoothing)
{
    QImage stripes(466, 466, QImage::Format_RGB32);  // shown at 233 x 233 from x = 20
    // Neighbouring pixels alternate and the scale is exactly one half, so averaging each 2 x 2
    // block would give grey, which the check below refuses.
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    PreviewPicture view;
    view.resize(273, 233);
    PreviewPictureInternals::SetPicture(view, stripes);
    const QImage shown = view.grab().toImage();
    for (int y = 0; y < 233; ++y)
        for (int x = 20; x < 253; ++x)
            ASSERT_TRUE(shown.pixel(x, y) == qRgb(0, 0, 0) || shown.pixel(x, y) == qRgb(255, 255, 255))
                << x << "," << y;
}

}
