/*
 * Centres an image in a view, shrinking it in proportion when it is too large and never enlarging
 * it.
 */
#include "PreviewRect.h"

Rect PreviewRect(std::uint32_t width, std::uint32_t height, int viewWidth, int viewHeight)
{
    long long w = width;
    long long h = height;
    if (w > viewWidth || h > viewHeight) {
        const double ratio = static_cast<double>(width) / height;
        if (w > h) {
            w = viewWidth;
            h = static_cast<long long>(viewWidth / ratio);
            // Fitting the longer side may not be enough: 300 x 200 in a 300 x 100 view is still
            // 200 high here and becomes 150 x 100.
            if (h > viewHeight) {
                h = viewHeight;
                w = static_cast<long long>(viewHeight * ratio);
            }
        } else {
            h = viewHeight;
            w = static_cast<long long>(viewHeight * ratio);
            if (w > viewWidth) {
                w = viewWidth;
                h = static_cast<long long>(viewWidth / ratio);
            }
        }
    }
    Rect rect;
    rect.Left = static_cast<std::int32_t>((viewWidth - w) / 2);
    rect.Top = static_cast<std::int32_t>((viewHeight - h) / 2);
    rect.Right = rect.Left + static_cast<std::int32_t>(w);
    rect.Bottom = rect.Top + static_cast<std::int32_t>(h);
    return rect;
}
