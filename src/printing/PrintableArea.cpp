/*
 * Turns a layout's paper and minimum margins into a pixel rectangle, rounding the margins on an
 * upright page before swapping them for landscape.
 */
#include "PrintableArea.h"

#include <QMargins>
#include <QPageLayout>
#include <QRect>

Rect PrintableArea(const QPageLayout& layout, int resolution)
{
    // Qt's own rounding: margins to whole points, then to pixels.
    const QPageLayout upright(layout.pageSize(), QPageLayout::Portrait, layout.minimumMargins(), layout.units(),
                              layout.minimumMargins());
    const QMargins m = upright.marginsPixels(resolution);
    // Upright margins of 10, 20, 30, 40 (left, top, right, bottom) become 40, 10, 20, 30.
    const QMargins edges = layout.orientation() == QPageLayout::Landscape
                               ? QMargins(m.bottom(), m.left(), m.top(), m.right())
                               : m;
    const QRect paper = layout.fullRectPixels(resolution);
    return Rect{edges.left(), edges.top(), paper.width() - edges.right(), paper.height() - edges.bottom()};
}
