#include "PrintRect.h"

#include <cmath>

Rect ComputePrintRect(std::uint32_t width, std::uint32_t height, int pageWidth, int pageHeight,
                      bool center)
{
    // Each factor is rounded once to single precision; the products are formed in
    // extended precision from the integer and that factor and truncated, so a
    // fitted side is the page side or one short of it, never longer.
    const float scaleX = static_cast<float>(static_cast<long double>(pageWidth) / width);
    const float scaleY = static_cast<float>(static_cast<long double>(pageHeight) / height);
    const float scale = scaleX >= scaleY ? scaleY : scaleX;
    const auto fittedWidth = static_cast<std::int32_t>(std::trunc(static_cast<long double>(width) * scale));
    const auto fittedHeight = static_cast<std::int32_t>(std::trunc(static_cast<long double>(height) * scale));

    Rect rect;
    if (center) {
        rect.Left = (pageWidth - fittedWidth) / 2;
        rect.Top = (pageHeight - fittedHeight) / 2;
    }
    rect.Right = rect.Left + fittedWidth;
    rect.Bottom = rect.Top + fittedHeight;
    return rect;
}
