#pragma once
// A pixel of a bitmap with an alpha channel as it shows on white paper.
#include <cstdint>

// The premultiplied 0xAARRGGBB word put over white: each colour byte c becomes
// c + (255 - alpha), at most 255, and the word is opaque (alpha 255). A transparent
// pixel is white whatever its colour bytes, an opaque one keeps them. Only for a
// bitmap whose alpha byte is an alpha channel (TBitmap::HasAlpha), premultiplied.
inline std::uint32_t OverWhite(std::uint32_t word)
{
    const std::uint32_t through = 255 - (word >> 24);  // what the pixel lets the paper show
    const auto lift = [through](std::uint32_t c) { return c + through < 255 ? c + through : 255u; };
    return 0xFF000000u | lift((word >> 16) & 0xFF) << 16 | lift((word >> 8) & 0xFF) << 8 | lift(word & 0xFF);
}

// The same for a straight (not premultiplied) word: each colour byte c becomes
// c * alpha / 255 (rounded) + (255 - alpha).
inline std::uint32_t StraightOverWhite(std::uint32_t word)
{
    const std::uint32_t alpha = word >> 24;
    const auto scale = [alpha](std::uint32_t c) { return (c * alpha + 127) / 255; };
    return OverWhite((word & 0xFF000000u) | scale((word >> 16) & 0xFF) << 16 | scale((word >> 8) & 0xFF) << 8
                     | scale(word & 0xFF));
}
