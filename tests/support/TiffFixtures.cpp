/*
 * Writes test TIFF files through libtiff from images described in memory. The RGB writer builds an
 * image description and hands it to the single-image writer, which passes a one-page list to the
 * multi-page writer. That one opens the file and writes the pages in order into the same handle.
 * For each page the tags go in first, because libtiff lays out strips or tiles from them. The
 * pixel data follows as ready-made strips, tiles or rows, the last two cut from the samples and
 * packed to the bit depth.
 */
#include "TiffFixtures.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace {

// Turns a failed libtiff return value into an exception, so a test stops here instead of reading a
// broken file.
void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("cannot write a TIFF fixture: " + what);
}

// Sample values of count pixels of row y from column x0 on: all samples of each
// pixel (contiguous) or only sample `plane` (planar). Outside the image: 0.
std::vector<std::uint32_t> RowValues(const TiffImage& image, std::uint32_t y, std::uint16_t plane, std::uint32_t x0,
                                     std::uint32_t count)
{
    const bool planar = image.planarConfig == PLANARCONFIG_SEPARATE;
    const std::uint32_t perPixel = planar ? 1 : image.samplesPerPixel;
    // The zeros stay wherever a tile reaches past the right or bottom edge: with width 20 and
    // tiles of 16, the tile at x0 = 16 gets 4 real pixels and 12 zero ones.
    std::vector<std::uint32_t> values(std::size_t(count) * perPixel, 0);
    if (y >= image.height)
        return values;
    for (std::uint32_t i = 0; i < count && x0 + i < image.width; ++i) {
        // The samples are interleaved in memory even for a planar file. With width 4 and 3
        // samples, pixel (2, 1) starts at (4 + 2) * 3 = 18, and plane 1 reads index 19. Too few
        // samples make at() throw.
        const std::size_t pixel = (std::size_t(y) * image.width + x0 + i) * image.samplesPerPixel;
        for (std::uint32_t s = 0; s < perPixel; ++s)
            values[std::size_t(i) * perPixel + s] = image.samples.at(pixel + (planar ? plane : s));
    }
    return values;
}

// Packs sample values as libtiff takes them: below 8 bits most significant bit
// first, each row starting on a byte; 16 and 32 bits in the machine's byte order.
std::vector<std::uint8_t> Pack(const std::vector<std::uint32_t>& values, std::uint16_t bits)
{
    std::vector<std::uint8_t> out;
    if (bits < 8) {
        // Rounds up to whole bytes: 10 one-bit values take (10 + 7) / 8 = 2 bytes, the unused low
        // bits staying 0.
        out.assign((values.size() * bits + 7) / 8, 0);
        // Counts bits across all values, so neighbours share a byte: the 4-bit values 0xA and 0x3
        // become 0xA3.
        std::size_t bit = 0;
        for (const std::uint32_t v : values)
            for (int b = bits - 1; b >= 0; --b, ++bit)
                if ((v >> b) & 1)
                    out[bit / 8] |= std::uint8_t(0x80u >> (bit % 8));
        return out;
    }
    const std::size_t size = bits / 8;
    out.resize(values.size() * size);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (size == 1) {
            out[i] = std::uint8_t(values[i]);
        } else if (size == 2) {
            // Narrowed first, since the first two bytes of the 32-bit value would be its high half
            // on a big-endian machine.
            const std::uint16_t word = std::uint16_t(values[i]);
            std::memcpy(&out[i * 2], &word, 2);
        } else {
            std::memcpy(&out[i * 4], &values[i], 4);
        }
    }
    return out;
}

void WritePage(TIFF* tif, const TiffImage& image)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, image.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, image.sampleFormat);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, image.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, image.planarConfig);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, image.orientation);
    Check(TIFFSetField(tif, TIFFTAG_COMPRESSION, image.compression) == 1, "compression");
    // Must follow the compression tag: libtiff knows a codec's own tags only once that codec is
    // selected.
    for (const auto& [tag, value] : image.codecFields)
        Check(TIFFSetField(tif, tag, value) == 1, "codec field " + std::to_string(tag));
    // Negative means no tag; 0 is a valid value (unspecified) and is written.
    if (image.extraSample >= 0) {
        const std::uint16_t extra = std::uint16_t(image.extraSample);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (image.xResolution != 0)
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, image.xResolution);
    if (image.yResolution != 0)
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, image.yResolution);
    if (!image.colorMap.empty()) {
        // The map holds all reds, then all greens, then all blues. At 8 bits n is 256, so it needs
        // 768 entries, with greens from 256 and blues from 512. libtiff reads n entries from each
        // pointer, hence the size check.
        const std::size_t n = std::size_t(1) << image.bitsPerSample;
        Check(image.colorMap.size() == 3 * n, "colour map size");
        TIFFSetField(tif, TIFFTAG_COLORMAP, image.colorMap.data(), image.colorMap.data() + n,
                     image.colorMap.data() + 2 * n);
    }
    const std::uint16_t planes = image.planarConfig == PLANARCONFIG_SEPARATE ? image.samplesPerPixel : 1;
    if (image.tileWidth != 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, image.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, image.tileHeight);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, image.rowsPerStrip);
    }

    // Raw strips are stored as given, bypassing the codec, and image.samples is not read.
    if (!image.rawStrips.empty()) {
        for (std::size_t i = 0; i < image.rawStrips.size(); ++i) {
            std::vector<std::uint8_t> strip = image.rawStrips[i];
            Check(TIFFWriteRawStrip(tif, std::uint32_t(i), strip.data(), tmsize_t(strip.size())) >= 0, "raw strip");
        }
    } else if (image.tileWidth != 0) {
        // Every tile is passed at full size: height 40 with tile height 16 gives tiles at 0, 16
        // and 32, the last ending in 8 zero rows.
        for (std::uint16_t plane = 0; plane < planes; ++plane)
            for (std::uint32_t ty = 0; ty < image.height; ty += image.tileHeight)
                for (std::uint32_t tx = 0; tx < image.width; tx += image.tileWidth) {
                    std::vector<std::uint8_t> tile;
                    for (std::uint32_t r = 0; r < image.tileHeight; ++r) {
                        const auto row = Pack(RowValues(image, ty + r, plane, tx, image.tileWidth), image.bitsPerSample);
                        tile.insert(tile.end(), row.begin(), row.end());
                    }
                    Check(TIFFWriteTile(tif, tile.data(), tx, ty, 0, plane) >= 0, "tile");
                }
    } else {
        // One plane is finished before the next starts, as compressed rows must reach libtiff in
        // sequence within a strip.
        for (std::uint16_t plane = 0; plane < planes; ++plane)
            for (std::uint32_t y = 0; y < image.height; ++y) {
                auto row = Pack(RowValues(image, y, plane, 0, image.width), image.bitsPerSample);
                Check(TIFFWriteScanline(tif, row.data(), y, plane) >= 0, "row");
            }
    }
    // Ends this page, so the next call's tags start a new directory.
    Check(TIFFWriteDirectory(tif) == 1, "directory");
}

}  // namespace

void WriteTiff(const std::filesystem::path& path, const std::vector<TiffImage>& pages, bool bigTiff)
{
    TiffFileHandle tif(TIFFOpen(path.c_str(), bigTiff ? "w8" : "w"), &TIFFClose);
    Check(tif != nullptr, "open " + path.string());
    for (const TiffImage& page : pages)
        WritePage(tif.get(), page);
}

void WriteTiff(const std::filesystem::path& path, const TiffImage& image, bool bigTiff)
{
    WriteTiff(path, std::vector<TiffImage>{image}, bigTiff);
}

void WriteRgbTiff(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint32_t>& pixels, int compression)
{
    TiffImage image;
    image.width = width;
    image.height = height;
    image.compression = std::uint16_t(compression);
    image.rowsPerStrip = 16;
    image.samples.reserve(pixels.size() * 3);
    // Each pixel is 0xRRGGBB, so 0x102030 gives 16, 32, 48; a higher byte is ignored. Too few
    // pixels throw before the file is opened, and surplus ones are not used.
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const std::uint32_t v = pixels.at(i);
        image.samples.insert(image.samples.end(), {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF});
    }
    WriteTiff(path, image);
}
