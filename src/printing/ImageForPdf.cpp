#include "ImageForPdf.h"

#include <libdeflate.h>

#include <algorithm>
#include <new>

namespace {

// Compression levels: libdeflate's fastest for 8-bit samples (a noisy scan barely
// shrinks further, and the higher levels take several times as long); bitonal pages
// are 24 times smaller before compression, so a thorough level costs little there.
constexpr int kSampleLevel = 1;
constexpr int kBitonalLevel = 6;

// Pixels looked at between two checks for colour.
constexpr std::int32_t kBlock = 64;

std::uint32_t Grey(std::uint32_t word)
{
    return word & 0xFF;
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

std::unique_ptr<std::uint8_t[]> Block(std::size_t bytes)
{
    // new[] of a plain byte type leaves the memory untouched: large blocks stay
    // unmapped until written.
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[bytes]);
}

}  // namespace

PdfPixels ClassifyPixels(const TBitmap& bitmap, const TRect& part)
{
    bool midGrey = false;
    for (std::int32_t y = part.Top; y < part.Bottom; ++y) {
        const std::uint32_t* row = bitmap.ScanLine(std::uint32_t(y));
        for (std::int32_t x = part.Left; x < part.Right; x += kBlock) {
            const std::int32_t end = std::min(part.Right, x + kBlock);
            std::uint32_t colour = 0;  // non-zero once red, green and blue differ
            bool between = false;      // a grey that is neither black nor white
            for (std::int32_t i = x; i < end; ++i) {
                const std::uint32_t rgb = row[i] & 0xFFFFFF;
                const std::uint32_t grey = Grey(rgb);
                colour |= rgb ^ (grey * 0x010101u);
                between |= std::uint8_t(grey - 1) < 254;
            }
            if (colour != 0)
                return PdfPixels::Colour;
            midGrey |= between;
        }
    }
    return midGrey ? PdfPixels::Grey : PdfPixels::Bitonal;
}

std::uint64_t PackingBytes(std::uint64_t pixels)
{
    // RGB samples, and an output block as large as them plus the compressor's margin.
    return pixels * 3 * 2 + (pixels * 3) / 100 + 4096;
}

PdfImageData PackForPdf(const TBitmap& bitmap, const TRect& part, bool greyDevice)
{
    const PdfPixels kind = ClassifyPixels(bitmap, part);
    PdfImageData image;
    image.width = part.Width();
    image.height = part.Height();
    image.grey = kind != PdfPixels::Colour || greyDevice;
    image.bitsPerComponent = kind == PdfPixels::Bitonal ? 1 : 8;

    const std::size_t width = std::size_t(image.width);
    const std::size_t rowBytes = kind == PdfPixels::Bitonal ? (width + 7) / 8 : image.grey ? width : width * 3;
    const std::size_t bytes = rowBytes * std::size_t(image.height);
    std::unique_ptr<std::uint8_t[]> samples = Block(bytes);

    std::uint8_t* out = samples.get();
    for (std::int32_t y = part.Top; y < part.Bottom; ++y, out += rowBytes) {
        const std::uint32_t* row = bitmap.ScanLine(std::uint32_t(y)) + part.Left;
        switch (kind) {
        case PdfPixels::Bitonal:
            // DeviceGray at 1 bit: 0 is black, 1 is white; the leftmost pixel in the
            // highest bit, each row padded to a whole byte.
            std::fill(out, out + rowBytes, std::uint8_t(0));
            for (std::size_t x = 0; x < width; ++x)
                if (Grey(row[x]) != 0)
                    out[x >> 3] |= std::uint8_t(0x80u >> (x & 7));
            break;
        case PdfPixels::Grey:
            for (std::size_t x = 0; x < width; ++x)
                out[x] = std::uint8_t(Grey(row[x]));
            break;
        case PdfPixels::Colour:
            if (greyDevice) {
                for (std::size_t x = 0; x < width; ++x) {
                    const std::uint32_t w = row[x];
                    out[x] = std::uint8_t((((w >> 16) & 0xFF) * 11 + ((w >> 8) & 0xFF) * 16 + (w & 0xFF) * 5) / 32);
                }
            } else {
                std::uint8_t* o = out;
                for (std::size_t x = 0; x < width; ++x, o += 3) {
                    const std::uint32_t w = row[x];
                    o[0] = std::uint8_t(w >> 16);
                    o[1] = std::uint8_t(w >> 8);
                    o[2] = std::uint8_t(w);
                }
            }
            break;
        }
    }

    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kind == PdfPixels::Bitonal ? kBitonalLevel : kSampleLevel));
    if (!compressor)
        throw std::bad_alloc();
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), bytes);
    image.zlib = Block(bound);
    image.zlibSize = libdeflate_zlib_compress(compressor.get(), samples.get(), bytes, image.zlib.get(), bound);
    if (image.zlibSize == 0)  // cannot happen with the bound's room
        throw std::bad_alloc();
    return image;
}
