// The window's captions at one font resolution and scale factor. Qt reads both from the
// environment once, at start (QT_FONT_DPI as the desktop's Xft.dpi, QT_SCALE_FACTOR,
// QT_ENABLE_HIGHDPI_SCALING), so ctest runs this program once per setting.
#include "FormRunProgress.h"
#include "GradientProgressBar.h"
#include "TForm1.h"
#include "WindowOnFakePrinter.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

// The name must be the control's object name, since Control() finds it by that. The geometry is in
// the window's coordinates and in Qt's logical pixels, so the same numbers hold at each scale
// factor.
struct DesignedControl {
    const char* name;
    QRect geometry;
    bool takesItsTextsSize;  // a caption label: adjusted to its text at any height
};

// Controls that show no text are listed too: the caption checks skip them, but the overlap and
// place checks still need their rectangles.
const DesignedControl designed[] = {
    {"Label3", {24, 8, 84, 13}, true},
    {"Label1", {24, 24, 521, 25}, false},
    {"Button1", {560, 24, 57, 25}, false},
    {"Label4", {24, 56, 41, 13}, true},
    {"Label2", {24, 72, 521, 25}, false},
    {"Button3", {560, 72, 57, 25}, false},
    {"JvCheckListBox1", {24, 112, 257, 233}, false},
    {"Image1", {304, 112, 273, 233}, false},
    {"CheckBox1", {32, 360, 273, 17}, false},
    {"CheckBox3", {304, 360, 97, 17}, false},
    {"CheckBox2", {32, 384, 273, 17}, false},
    {"Button2", {544, 368, 75, 25}, false},
    {"JvSpecialProgress1", {40, 408, 553, 23}, false},
};

// A control's caption: the room the style gives it inside the control, and the room
// its text takes in the control's font (both in the control's coordinates).
struct Caption {
    QString text;
    QRect room;
    QRect textArea;

    // The comparison takes in the edges, so a text exactly as large as its room fits and one pixel
    // more in either direction does not.
    bool Fits() const { return room.contains(textArea); }
};

// Measures by the kind of control, taking room and alignment from where that kind draws its text.
// A control of none of these kinds, or one with an empty text, gives nothing, and callers must
// test for that before reading the result.
std::optional<Caption> CaptionOf(QWidget* control)
{
    const QFontMetrics metrics = control->fontMetrics();
    QString text;
    QRect room;
    Qt::Alignment alignment = Qt::AlignCenter;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
        room = label->contentsRect();
        alignment = label->alignment();
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        // The style works from the option alone, so the option needs the widget's rectangle, state
        // and font metrics before subElementRect is asked for the room.
        option.initFrom(box);
        option.text = text = box->text();
        room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // The room starts after the tick box and the text is laid from its left edge, so a caption
        // that is too long sticks out on the right only. Centred captions stick out on both sides.
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text = button->text();
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    } else if (auto* bar = qobject_cast<GradientProgressBar*>(control)) {
        // The widest text the bar shows: "100%" and the note of a run waiting for room.
        bar->SetPosition(bar->Max());
        // Position and note are both set before Text() is read, as the text is made from them.
        // They are not put back, so a later call in the same test measures the same widest text.
        bar->SetNote(WaitingForRoomNote());
        text = bar->Text();
        room = bar->rect().adjusted(1, 1, -1, -1);  // inside the border
    }
    if (text.isEmpty())
        return std::nullopt;
    // With this flag an ampersand marking a shortcut key takes no width, just as it is drawn as an
    // underline and not as a character.
    const QSize size = metrics.size(Qt::TextShowMnemonic, text);
    // alignedRect does not cut the size down to the room. A text 80 wide in a room 60 wide gives
    // an area 80 wide, which is what lets Fits() notice it.
    return Caption{text, room, QStyle::alignedRect(control->layoutDirection(), alignment, size, room)};
}

// A variable that is set but empty counts as unset. Text that is no number becomes 0 through atof,
// not the default.
double Setting(const char* name, double otherwise)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atof(value) : otherwise;
}

class Captions : public ::testing::Test {
protected:
    Captions()
    {
        form.show();  // the window on its screen, at the screen's scale
    }

    // Null when the window has no child of that name, so a test asserts on the result before using
    // it.
    QWidget* Control(const DesignedControl& row) const
    {
        return form.findChild<QWidget*>(QLatin1String(row.name));
    }

    WindowOnFakePrinter window;
    TForm1& form = window.form;
};

// Guards the table: the setting of this run really reaches the window.
TEST_F(Captions, TheSettingReachesTheWindow)
{
    std::cout << "font " << QFontInfo(form.font()).family().toStdString() << ", device pixel ratio "
              << form.devicePixelRatio() << ", " << form.logicalDpiY() << " dpi\n";
    const double dpi = Setting("QT_FONT_DPI", 96);
    const double scale = Setting("QT_SCALE_FACTOR", 1);
    // With scaling on, the font resolution goes into the pixel ratio: 120 dpi at factor 1.5 must
    // give 1.5 * 120 / 96 = 1.875, with the logical resolution staying at 96. With scaling off the
    // ratio stays 1 and the logical resolution itself becomes 120.
    if (Setting("QT_ENABLE_HIGHDPI_SCALING", 1) == 0) {
        EXPECT_DOUBLE_EQ(form.devicePixelRatio(), 1.0);
        EXPECT_EQ(form.logicalDpiY(), std::lround(dpi));
    } else {
        EXPECT_DOUBLE_EQ(form.devicePixelRatio(), scale * dpi / 96);
        EXPECT_EQ(form.logicalDpiY(), 96);
    }
}

TEST_F(Captions, EveryCaptionHasRoomInItsControl)
{
    for (const DesignedControl& row : designed) {
        QWidget* control = Control(row);
        ASSERT_NE(control, nullptr) << row.name;
        const std::optional<Caption> caption = CaptionOf(control);
        if (!caption)
            continue;
        EXPECT_TRUE(caption->Fits()) << row.name << " \"" << caption->text.toStdString() << "\" takes "
                                     << caption->textArea.width() << "x" << caption->textArea.height()
                                     << " but has " << caption->room.width() << "x" << caption->room.height()
                                     << " in a control of " << control->width() << "x" << control->height();
    }
}

TEST_F(Captions, NoControlCoversAnotherOrACaption)
{
    // Each pair comes up twice, once from either side, because the caption check looks only at the
    // caption of the outer row.
    for (const DesignedControl& row : designed) {
        QWidget* control = Control(row);
        ASSERT_NE(control, nullptr) << row.name;
        const std::optional<Caption> caption = CaptionOf(control);
        for (const DesignedControl& other : designed) {
            if (&other == &row)
                continue;
            QWidget* neighbour = Control(other);
            // The design itself lets CheckBox1's empty right end touch CheckBox3.
            const QRect allowed = row.geometry & other.geometry;
            // CheckBox1 covers x 32 to 304 and CheckBox3 starts at 304, so their allowed overlap
            // is that single column, and growing by one more pixel fails. Pairs designed apart
            // have an empty allowed area, so one shared pixel is enough to fail.
            const QRect overlap = control->geometry() & neighbour->geometry();
            EXPECT_TRUE(overlap.isEmpty() || allowed.contains(overlap))
                << row.name << " overlaps " << other.name << " at x " << overlap.x() << " width " << overlap.width();
            if (caption) {
                // The text area is relative to its own control, while the neighbour's geometry is
                // relative to the window. Without this shift the two could not be compared.
                const QRect text = caption->textArea.translated(control->pos());
                EXPECT_FALSE(text.intersects(neighbour->geometry()))
                    << other.name << " covers the caption of " << row.name;
            }
        }
    }
}

TEST_F(Captions, PlacesStayAndOnlyControlsShortOfRoomGrowByNoMoreThanTheStyleAsks)
{
    for (const DesignedControl& row : designed) {
        SCOPED_TRACE(row.name);
        QWidget* control = Control(row);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->pos(), row.geometry.topLeft());
        if (row.takesItsTextsSize)
            continue;
        // Only the width may grow. The height must stay as designed even when the font is larger.
        EXPECT_EQ(control->height(), row.geometry.height());
        EXPECT_GE(control->width(), row.geometry.width());
        if (control->width() == row.geometry.width())
            continue;
        // Kept before the resize below, as it is needed to put the control back.
        const QSize grown = control->size();
        EXPECT_LE(grown.width(), control->sizeHint().width());
        std::cout << row.name << " grew by " << grown.width() - row.geometry.width() << " to " << grown.width()
                  << " pixels\n";
        // The control goes back to its designed size for one measurement, to prove that the
        // caption really lacked room there. CaptionOf must run between the two resizes, since it
        // reads the control's current size.
        control->resize(row.geometry.size());
        const std::optional<Caption> designedRoom = CaptionOf(control);
        control->resize(grown);
        ASSERT_TRUE(designedRoom.has_value()) << "grew without a caption";
        EXPECT_FALSE(designedRoom->Fits()) << "grew although its caption fits the designed width";
    }
}

// At fractional scales the border's lines fall between device pixels: none may be painted over.
TEST_F(Captions, TheBarKeepsItsWholeBorder)
{
    GradientProgressBar* bar = form.JvSpecialProgress1;
    const QImage image = bar->grab().toImage();
    const QRgb border = bar->palette().color(QPalette::Shadow).rgb();
    // At a ratio of 1.25 this is 2, so the two outermost device pixels are searched for the line.
    // At 1.0 only the outermost one counts.
    const int reach = static_cast<int>(std::ceil(image.devicePixelRatio()));  // a line's device pixels
    const int w = image.width();
    const int h = image.height();
    // Looks inwards from one edge for a pixel of exactly the border's colour, so a line blended
    // with its surroundings does not count. For a vertical line `at` is the column and `along` the
    // row, otherwise the other way round. The step is -1 from the right and bottom edges.
    const auto lineNear = [&](bool vertical, int from, int step, int along) {
        for (int i = 0; i < reach; ++i) {
            const int at = from + i * step;
            if ((vertical ? image.pixel(at, along) : image.pixel(along, at)) == border)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(lineNear(false, 0, 1, w / 4)) << "top";
    EXPECT_TRUE(lineNear(false, h - 1, -1, w / 4)) << "bottom";
    EXPECT_TRUE(lineNear(true, 0, 1, h / 2)) << "left";
    EXPECT_TRUE(lineNear(true, w - 1, -1, h / 2)) << "right";
}

}
