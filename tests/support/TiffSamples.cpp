/*
 * Builds a list of small synthetic images, each paired with a name and an allowed difference per
 * channel. Pattern supplies the basic image; Blocks, Palette, Bilevel and LogLuv adapt it to what
 * a format or codec needs, while NeXT and ThunderScan also encode their strips by hand. Tiled,
 * Planar, WithAlpha and WithFields take an image by value and return a changed copy, so they can
 * be nested in the table. Nothing is random, so every call gives the same images.
 */
#include "TiffSamples.h"

#include <cstring>

namespace {

// An image of width x height whose samples follow a pattern that differs from row
// to row and column to column. 16-bit samples are multiples of 257 so that their
// 8-bit value is exact.
TiffImage Pattern(std::uint32_t width, std::uint32_t height, std::uint16_t bits, std::uint16_t samples,
                  std::uint16_t photometric, std::uint16_t compression = COMPRESSION_NONE)
{
    TiffImage image;
    image.width = width;
    image.height = height;
    image.bitsPerSample = bits;
    image.samplesPerPixel = samples;
    image.photometric = photometric;
    image.compression = compression;
    // The number of values a sample can take, capped at 256 for deeper formats: 2 at 1 bit, 16 at
    // 4 bits.
    const std::uint32_t levels = bits >= 8 ? 256 : 1u << bits;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t s = 0; s < samples; ++s) {
                // At x = 3, y = 2, s = 1 the sum is 15 + 22 + 29 + 1 = 67. That is stored as 67 at
                // 8 bits, 67 % 2 = 1 at 1 bit and 67 * 257 = 17219 at 16 bits.
                const std::uint32_t v = (x * 5 + y * 11 + s * 29 + (x ^ y)) % levels;
                image.samples.push_back(bits == 16 ? v * 257 : v);
            }
    return image;
}

// Flat 16 x 16 blocks of one hue at different brightness: what JPEG keeps nearly
// exactly, chroma subsampling included (the chroma never changes, so upsampling it
// blends nothing at the block edges).
TiffImage Blocks(std::uint16_t samples, std::uint16_t photometric)
{
    // Pattern sets the fields and the size of the sample list; the loop below overwrites every
    // value.
    TiffImage image = Pattern(32, 32, 8, samples, photometric, COMPRESSION_JPEG);
    // One offset per channel, so samples may be at most 3. The four blocks have base values 40,
    // 130, 100 and 190, which keeps the results between 20 and 215, with no clipping that would
    // shift the hue.
    const int tint[3] = {25, 0, -20};
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x)
            for (std::uint32_t s = 0; s < samples; ++s)
                image.samples[(y * 32 + x) * samples + s] = std::uint32_t(int(x / 16 * 90 + y / 16 * 60 + 40) + tint[s]);
    // JPEG strips must hold whole rows of coding blocks, which are 16 lines high when chroma is
    // halved vertically. It also puts the strip border on the border between the flat blocks.
    image.rowsPerStrip = 16;
    image.codecFields.push_back({TIFFTAG_JPEGQUALITY, 95});
    return image;
}

TiffImage Palette(std::uint16_t bits, std::uint16_t compression)
{
    TiffImage image = Pattern(24, 20, bits, 1, PHOTOMETRIC_PALETTE, compression);
    // Red starts at entry 0, green at n and blue at 2 * n, the layout WritePage checks and splits.
    const std::size_t n = std::size_t(1) << bits;
    image.colorMap.resize(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // Entry 1 gets red 42, green 141 and blue 242, each times 257 to fill 16 bits. The factors
        // 37, 91 and 13 are odd, so even with 256 entries no value repeats within a channel and a
        // wrong index shows up.
        image.colorMap[i] = std::uint16_t((i * 37 + 5) % 256 * 257);
        image.colorMap[n + i] = std::uint16_t((i * 91 + 50) % 256 * 257);
        image.colorMap[2 * n + i] = std::uint16_t((255 - i * 13 % 256) * 257);
    }
    return image;
}

TiffImage Bilevel(std::uint16_t compression, std::vector<std::pair<std::uint32_t, int>> fields = {})
{
    // 40 one-bit pixels fill exactly five bytes per row. With this photometric a 0 sample means
    // white.
    TiffImage image = Pattern(40, 20, 1, 1, PHOTOMETRIC_MINISWHITE, compression);
    image.codecFields = std::move(fields);
    return image;
}

TiffImage Tiled(TiffImage image)
{
    // TIFF wants tile sides in multiples of 16. Images of 24 x 20 therefore get partly filled
    // tiles at the right and bottom, while the 32 x 32 JPEG blocks fit exactly.
    image.tileWidth = 16;
    image.tileHeight = 16;
    return image;
}

TiffImage Planar(TiffImage image)
{
    // The samples stay interleaved in memory; only the writer separates them.
    image.planarConfig = PLANARCONFIG_SEPARATE;
    return image;
}

TiffImage WithAlpha(TiffImage image, int extraSample)
{
    // Only labels the last sample; the image must already have been made with that extra sample
    // per pixel.
    image.extraSample = extraSample;
    return image;
}

TiffImage WithFields(TiffImage image, const std::vector<std::pair<std::uint32_t, int>>& fields)
{
    // Appends instead of replacing, so the JPEG quality that Blocks has set survives.
    image.codecFields.insert(image.codecFields.end(), fields.begin(), fields.end());
    return image;
}

// 2-bit grey in NeXT's encoding: every row stored as a literal row (code 0x00).
TiffImage NeXT()
{
    TiffImage image = Pattern(24, 20, 2, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NEXT);
    // One strip covers the whole image, matching the single entry put into rawStrips.
    image.rowsPerStrip = image.height;
    std::vector<std::uint8_t> strip;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        strip.push_back(0x00);
        std::uint8_t byte = 0;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            // Shifts the first pixel into the highest bits: 1, 2, 3, 0 become 0x6C. The width must
            // be a multiple of 4, or the last pixels of a row would never be pushed. Here a row
            // takes 1 + 6 = 7 bytes and the strip 140.
            byte = std::uint8_t(byte << 2 | image.samples[y * image.width + x]);
            if (x % 4 == 3) {
                strip.push_back(byte);
                byte = 0;
            }
        }
    }
    image.rawStrips.push_back(strip);
    return image;
}

// 4-bit grey in ThunderScan's encoding: every pixel stored raw (code 0xC0 | value).
TiffImage ThunderScan()
{
    TiffImage image = Pattern(24, 20, 4, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_THUNDERSCAN);
    image.rowsPerStrip = image.height;
    std::vector<std::uint8_t> strip;
    // 4-bit samples are at most 15, so they never touch the code bits: 5 becomes 0xC5. One byte
    // per pixel makes 480 bytes.
    for (const std::uint32_t v : image.samples)
        strip.push_back(std::uint8_t(0xC0 | v));
    image.rawStrips.push_back(strip);
    return image;
}

// LogLuv colour written from float XYZ values: moderate colours (linear RGB from
// 0.1 to 0.8 through the CCIR-709 matrix). Without dithering the codec's quantisation
// moves a channel by at most 3 levels there.
TiffImage LogLuv(std::uint16_t compression)
{
    // The integers from Pattern only size the list; the loop replaces them all with float bits.
    TiffImage image = Pattern(24, 20, 32, 3, PHOTOMETRIC_LOGLUV, compression);
    image.sampleFormat = SAMPLEFORMAT_IEEEFP;
    // Tells the codec that the rows passed in are floats, in line with the 32-bit samples.
    image.codecFields.push_back({TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT});
    image.codecFields.push_back({TIFFTAG_SGILOGENCODE, SGILOGENCODE_NODITHER});
    // i is the index of a pixel's first sample, hence the step of 3.
    for (std::size_t i = 0; i < image.samples.size(); i += 3) {
        float rgb[3];
        // The remainder runs from 0 to 15 and is scaled to 0.1 to 0.8. For i = 3, c = 1 it is (15
        // + 29 + 0) % 16 = 12, giving 0.1 + 0.7 * 0.8 = 0.66. The i / 70 term shifts the pattern
        // about once per row of 72 samples.
        for (int c = 0; c < 3; ++c)
            rgb[c] = 0.1f + 0.7f * float((i * 5 + std::size_t(c) * 29 + i / 70) % 16) / 15.0f;
        // The weights of the middle row add up to 1, so the luminance Y stays between 0.1 and 0.8
        // as well.
        const float xyz[3] = {0.412453f * rgb[0] + 0.357580f * rgb[1] + 0.180423f * rgb[2],
                              0.212671f * rgb[0] + 0.715160f * rgb[1] + 0.072169f * rgb[2],
                              0.019334f * rgb[0] + 0.119193f * rgb[1] + 0.950227f * rgb[2]};
        // Copies the bits unchanged; assigning the floats to the integer samples would cut 0.66
        // down to 0.
        std::memcpy(&image.samples[i], xyz, sizeof xyz);
    }
    return image;
}

}  // namespace

std::vector<TiffSample> TiffSamples()
{
    // 24 x 20 with the default 8 rows per strip gives strips of 8, 8 and 4 rows, so a short last
    // strip is covered too.
    const auto rgb = [](std::uint16_t compression) { return Pattern(24, 20, 8, 3, PHOTOMETRIC_RGB, compression); };
    // Only the tag changes: the first stored row is now the bottom of the picture, so whoever
    // compares pixels must take the orientation into account.
    TiffImage upsideDown = rgb(COMPRESSION_NONE);
    upsideDown.orientation = ORIENTATION_BOTLEFT;
    // Together with rowStrips this covers both extremes: a single strip of 20 rows here, 20 strips
    // of one row there.
    TiffImage oneStrip = rgb(COMPRESSION_LZW);
    oneStrip.rowsPerStrip = oneStrip.height;
    TiffImage rowStrips = rgb(COMPRESSION_PACKBITS);
    rowStrips.rowsPerStrip = 1;

    // The third value is the tolerance; entries without it must match exactly. For JPEG stored as
    // YCbCr, JPEGCOLORMODE_RGB lets libtiff convert, so the samples given to it remain RGB.
    // Wrappers work from the inside out, each on the copy returned by the one within.
    return {
        // Compressions, on 8-bit RGB.
        {"none", rgb(COMPRESSION_NONE)},
        {"lzw", rgb(COMPRESSION_LZW)},
        {"lzw_predictor", WithFields(rgb(COMPRESSION_LZW), {{TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL}})},
        {"packbits", rgb(COMPRESSION_PACKBITS)},
        {"deflate", rgb(COMPRESSION_DEFLATE)},
        {"adobe_deflate", rgb(COMPRESSION_ADOBE_DEFLATE)},
        {"pixarlog", rgb(COMPRESSION_PIXARLOG), 1},
        {"lzma", rgb(COMPRESSION_LZMA)},
        {"zstd", rgb(COMPRESSION_ZSTD)},
        {"webp_lossless", WithFields(rgb(COMPRESSION_WEBP), {{TIFFTAG_WEBP_LOSSLESS, 1}})},
        {"lerc", rgb(COMPRESSION_LERC)},
        {"jpeg_ycbcr", WithFields(Blocks(3, PHOTOMETRIC_YCBCR), {{TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB}}), 4},
        {"jpeg_rgb", Blocks(3, PHOTOMETRIC_RGB), 4},
        {"jpeg_grey", Blocks(1, PHOTOMETRIC_MINISBLACK), 4},
        {"ccitt_rle", Bilevel(COMPRESSION_CCITTRLE)},
        {"ccitt_rlew", Bilevel(COMPRESSION_CCITTRLEW)},
        {"ccitt_g3_1d", Bilevel(COMPRESSION_CCITTFAX3)},
        {"ccitt_g3_2d", Bilevel(COMPRESSION_CCITTFAX3, {{TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING}})},
        {"ccitt_g4", Bilevel(COMPRESSION_CCITTFAX4)},
        {"next", NeXT()},
        {"thunderscan", ThunderScan()},
        {"sgilog", LogLuv(COMPRESSION_SGILOG), 3},
        {"sgilog24", LogLuv(COMPRESSION_SGILOG24), 3},
        // Colour models and depths.
        {"grey1", Pattern(24, 20, 1, 1, PHOTOMETRIC_MINISBLACK)},
        {"grey2_white_is_zero", Pattern(24, 20, 2, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_LZW)},
        {"grey4", Pattern(24, 20, 4, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS)},
        {"grey8", Pattern(24, 20, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW)},
        {"grey16", Pattern(24, 20, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_DEFLATE)},
        {"grey8_alpha", WithAlpha(Pattern(24, 20, 8, 2, PHOTOMETRIC_MINISBLACK), EXTRASAMPLE_UNASSALPHA)},
        {"palette1", Palette(1, COMPRESSION_NONE)},
        {"palette4", Palette(4, COMPRESSION_LZW)},
        {"palette8", Palette(8, COMPRESSION_DEFLATE)},
        {"rgb16", Pattern(24, 20, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW)},
        {"rgba_associated", WithAlpha(Pattern(24, 20, 8, 4, PHOTOMETRIC_RGB), EXTRASAMPLE_ASSOCALPHA)},
        {"rgba_unassociated", WithAlpha(Pattern(24, 20, 8, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW), EXTRASAMPLE_UNASSALPHA)},
        {"rgba16_unassociated", WithAlpha(Pattern(24, 20, 16, 4, PHOTOMETRIC_RGB), EXTRASAMPLE_UNASSALPHA)},
        {"cmyk", Pattern(24, 20, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_LZW)},
        {"upside_down", upsideDown},
        // Layouts.
        {"one_strip", oneStrip},
        {"strip_per_row", rowStrips},
        {"planar_rgb", Planar(rgb(COMPRESSION_LZW))},
        {"planar_rgb16", Planar(Pattern(24, 20, 16, 3, PHOTOMETRIC_RGB))},
        {"planar_rgba", Planar(WithAlpha(Pattern(24, 20, 8, 4, PHOTOMETRIC_RGB), EXTRASAMPLE_ASSOCALPHA))},
        {"planar_cmyk", Planar(Pattern(24, 20, 8, 4, PHOTOMETRIC_SEPARATED))},
        // 16 x 16 x 3 = 768 bytes per tile, not a multiple of 1024.
        {"tiles_uncompressed", Tiled(rgb(COMPRESSION_NONE))},
        {"tiles_lzw", Tiled(rgb(COMPRESSION_LZW))},
        {"tiles_planar", Tiled(Planar(rgb(COMPRESSION_DEFLATE)))},
        {"tiles_grey1", Tiled(Pattern(40, 20, 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS))},
        {"tiles_palette8", Tiled(Palette(8, COMPRESSION_NONE))},
        {"tiles_rgb16", Tiled(Pattern(24, 20, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_ZSTD))},
        {"tiles_jpeg", Tiled(WithFields(Blocks(3, PHOTOMETRIC_YCBCR), {{TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB}})), 4},
    };
}
