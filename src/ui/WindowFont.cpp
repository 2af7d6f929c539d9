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

// One rule for every text of the window: heights in pixels, never in points. The controls
// have fixed sizes in pixels (17-pixel check boxes, 25-pixel buttons), and Qt scales the
// window's pixels and pixel-sized text alike by the screen's device pixel ratio, so every
// caption keeps its designed proportion to its control at any scale. Qt 6 turns a
// desktop's font resolution (Xft.dpi) into that ratio (120 dpi: 1.25, 144 dpi: 1.5), and
// there 8 points come out as the same 11 pixels. Where the resolution reaches the fonts
// instead (high-DPI scaling switched off, or its factor rounded), 8 points become 13
// pixels at 120 dpi and 16 at 144 dpi, lines of 18 and 23 pixels inside 17-pixel check
// boxes, or 8 pixels when 144 dpi is rounded to a factor of 2; 11 pixels stay 11.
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
