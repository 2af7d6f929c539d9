#pragma once
// TIFF files the tests write themselves with libtiff's writer (byte by byte:
// HandMadeTiff.h).
#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A TIFF file open in libtiff, closed with the object.
using TiffFileHandle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// Writes an 8-bit RGB TIFF (one strip per 16 rows) of width x height. pixels are
// words as the program's bitmap holds them (0xAARRGGBB, alpha ignored), top row first.
// compression is a libtiff COMPRESSION_* value.
void WriteRgbTiff(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint32_t>& pixels, int compression = 1);

// One image (page) of a TIFF file as the tests describe it.
struct TiffImage {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint16_t bitsPerSample = 8;
    std::uint16_t samplesPerPixel = 3;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    std::uint16_t planarConfig = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    int extraSample = -1;  // EXTRASAMPLE_* of the last sample, -1 for none
    // XResolution and YResolution; each written only when not 0.
    float xResolution = 0;
    float yResolution = 0;
    std::uint32_t rowsPerStrip = 8;
    std::uint32_t tileWidth = 0;  // 0: strips; else tiles of tileWidth x tileHeight
    std::uint32_t tileHeight = 0;
    // Codec settings (tag, int value), set after the compression: JPEGCOLORMODE, ...
    std::vector<std::pair<std::uint32_t, int>> codecFields;
    // Palette images: red, then green, then blue, 2^bitsPerSample entries each.
    std::vector<std::uint16_t> colorMap;
    // width x height x samplesPerPixel sample values, samples of a pixel together,
    // rows in the order they are stored. 32-bit samples hold the bits of a float
    // when sampleFormat is SAMPLEFORMAT_IEEEFP or the data format is float.
    std::vector<std::uint32_t> samples;
    // When not empty, the strips as they are stored (already compressed): for codecs
    // libtiff can only decode. samples then only describe the picture.
    std::vector<std::vector<std::uint8_t>> rawStrips;
};

// Writes the pages into one file, classic TIFF or (bigTiff) BigTIFF.
void WriteTiff(const std::filesystem::path& path, const std::vector<TiffImage>& pages, bool bigTiff = false);
void WriteTiff(const std::filesystem::path& path, const TiffImage& image, bool bigTiff = false);
