#include "ImageForPdf.h"

#include "Cores.h"
#include "OverWhite.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Pixels looked at between two checks for colour.
constexpr std::int32_t kBlock = 64;
// Rows the classification hands to a thread at a time, at the least.
constexpr std::uint64_t kRowsPerRun = 64;

// The blue byte of a 0xAARRGGBB word: a grey pixel's level, as its red, green and
// blue are equal.
std::uint32_t Blue(std::uint32_t word)
{
    return word & 0xFF;
}

// A bitmap's word as it goes on the page: as it is in a bitmap without an alpha
// channel (its alpha byte means nothing), over the white paper in one with an alpha
// channel. The bitmap is neither changed nor copied: each pixel is put over white
// where it is classified and again where it is packed.
struct AsStored {
    std::uint32_t operator()(std::uint32_t word) const { return word; }
};

struct OnWhitePaper {
    std::uint32_t operator()(std::uint32_t word) const { return OverWhite(word); }
};

struct StraightOnWhitePaper {
    std::uint32_t operator()(std::uint32_t word) const { return StraightOverWhite(word); }
};

// Calls use with how the bitmap's words go on the page.
template <typename Use>
auto AsShown(const TBitmap& bitmap, const Use& use)
{
    if (bitmap.StraightAlpha())
        return use(StraightOnWhitePaper{});
    if (bitmap.HasAlpha())
        return use(OnWhitePaper{});
    return use(AsStored{});
}

// One row of the part as PDF samples, each word as `shown` puts it on the page.
template <typename Shown>
void PackRow(PdfPixels kind, bool greyDevice, const std::uint32_t* row, std::size_t width, std::uint8_t* out,
             Shown shown)
{
    switch (kind) {
    case PdfPixels::Bitonal:
        // DeviceGray at 1 bit: 0 is black, 1 is white; the leftmost pixel in the
        // highest bit, each row padded to a whole byte.
        std::memset(out, 0, (width + 7) / 8);
        for (std::size_t x = 0; x < width; ++x)
            if (Blue(shown(row[x])) != 0)
                out[x >> 3] |= std::uint8_t(0x80u >> (x & 7));
        break;
    case PdfPixels::Grey:
        for (std::size_t x = 0; x < width; ++x)
            out[x] = std::uint8_t(Blue(shown(row[x])));
        break;
    case PdfPixels::Colour:
        if (greyDevice) {
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t w = shown(row[x]);
                out[x] = std::uint8_t((((w >> 16) & 0xFF) * 11 + ((w >> 8) & 0xFF) * 16 + (w & 0xFF) * 5) / 32);
            }
        } else {
            for (std::size_t x = 0; x < width; ++x, out += 3) {
                const std::uint32_t w = shown(row[x]);
                out[0] = std::uint8_t(w >> 16);
                out[1] = std::uint8_t(w >> 8);
                out[2] = std::uint8_t(w);
            }
        }
        break;
    }
}

template <typename Shown>
PdfPixels Classify(const TBitmap& bitmap, const Rect& part, unsigned threads, Shown shown)
{
    // Runs of rows, taken by the threads one after the other; all stop at the first
    // colour pixel any of them finds.
    const std::uint64_t rows = std::uint64_t(part.Height());
    const std::size_t runs =
        std::clamp<std::size_t>(rows / kRowsPerRun, 1, std::size_t(std::max(threads, 1u)) * kPiecesPerThread);
    std::atomic<bool> colourSeen{false};
    std::atomic<bool> midGrey{false};
    ShareOutRuns(rows, runs, threads, [&](std::uint64_t first, std::uint64_t end) {
        const std::int32_t top = part.Top + std::int32_t(first);
        const std::int32_t bottom = part.Top + std::int32_t(end);
        bool between = false;  // a grey that is neither black nor white
        for (std::int32_t y = top; y < bottom && !colourSeen.load(std::memory_order_relaxed); ++y) {
            const std::uint32_t* row = bitmap.ScanLine(std::uint32_t(y));
            for (std::int32_t x = part.Left; x < part.Right; x += kBlock) {
                const std::int32_t end = std::min(part.Right, x + kBlock);
                std::uint32_t colour = 0;  // non-zero once red, green and blue differ
                for (std::int32_t i = x; i < end; ++i) {
                    const std::uint32_t rgb = shown(row[i]) & 0xFFFFFF;
                    const std::uint32_t grey = Blue(rgb);  // the level, should the pixel be grey
                    colour |= rgb ^ (grey * 0x010101u);
                    between |= std::uint8_t(grey - 1) < 254;
                }
                if (colour != 0) {
                    colourSeen = true;
                    return;
                }
            }
        }
        if (between)
            midGrey = true;
    });
    if (colourSeen)
        return PdfPixels::Colour;
    return midGrey ? PdfPixels::Grey : PdfPixels::Bitonal;
}

}  // namespace

PdfPixels ClassifyPixels(const TBitmap& bitmap, const Rect& part, unsigned threads)
{
    return AsShown(bitmap, [&](auto shown) { return Classify(bitmap, part, threads, shown); });
}

PdfImageData PackForPdf(const TBitmap& bitmap, const Rect& part, bool greyDevice, unsigned threads,
                        std::optional<RowPredictor> predictor)
{
    const PdfPixels kind = ClassifyPixels(bitmap, part, threads);
    PdfImageData image;
    image.width = part.Width();
    image.height = part.Height();
    image.grey = kind != PdfPixels::Colour || greyDevice;
    image.bitsPerComponent = kind == PdfPixels::Bitonal ? 1 : 8;

    const std::size_t width = std::size_t(image.width);
    const std::size_t rowBytes = kind == PdfPixels::Bitonal ? (width + 7) / 8 : image.grey ? width : width * 3;
    const auto packShown = [&](auto shown) -> PackRows {
        return [&, shown](std::size_t first, std::size_t count, std::uint8_t* out) {
            for (std::size_t y = first; y < first + count; ++y, out += rowBytes)
                PackRow(kind, greyDevice, bitmap.ScanLine(std::uint32_t(part.Top) + std::uint32_t(y)) + part.Left,
                        width, out, shown);
        };
    };
    const PackRows pack = AsShown(bitmap, packShown);
    RowPrediction prediction;
    prediction.pixelBytes = image.grey ? 1 : 3;  // Sub's distance; a byte at 1 bit a pixel
    if (predictor)
        prediction.candidates = {*predictor};
    else if (kind != PdfPixels::Bitonal)
        prediction.candidates = {RowPredictor::Plain, RowPredictor::Up, RowPredictor::Sub};
    // Packing reads four bytes a pixel, however few it writes: 1-bit rows split as the
    // pixels they are read from.
    image.zlib = DeflateRows(std::size_t(image.height), rowBytes, pack, threads, width * 4, prediction);
    return image;
}
