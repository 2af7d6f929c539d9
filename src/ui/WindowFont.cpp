#include "WindowFont.h"

#include <QStringList>

namespace {

// The designed font is rarely installed; prefer fonts of Arial's metrics, which come
// closest to its widths, before fontconfig's general fallback.
void SubstituteDesignedFamily(const QString& family)
{
    if (QFont::substitutes(family).isEmpty())
        QFont::insertSubstitutions(family, {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                            QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                            QStringLiteral("Nimbus Sans")});
}

}

// One rule for every text of the window: sizes in pixels, never in points. The window
// is laid out in fixed pixels (17-pixel check boxes, 25-pixel buttons), and Qt scales
// those pixels and pixel-sized text alike by the screen's device pixel ratio, so the text
// keeps its designed proportion to its control at every scale. Qt 6 turns a font
// resolution (Xft.dpi, QT_FONT_DPI) into that ratio (120 dpi: 1.25, 144 dpi: 1.5) and
// then points and pixels give the same 11 pixels. Where the resolution reaches the fonts
// instead (high-DPI scaling switched off or its factor rounded, as some desktops set it),
// 8 points become 13 pixels at 120 dpi and 16 at 144 dpi, lines of 18 and 23 pixels that
// no longer fit a 17-pixel check box, or 8 pixels at a rounded factor of 2. Pixels stay
// 11 there as well.
QFont WindowFont(int pixelHeight, bool bold)
{
    const QString family = QStringLiteral("MS Sans Serif");
    SubstituteDesignedFamily(family);
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
