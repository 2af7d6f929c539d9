#pragma once
// Looking into PDF documents with poppler-utils: render a page, list its images.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// An 8-bit RGB raster, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

    // 0xRRGGBB of the pixel at x, y.
    std::uint32_t Pixel(int x, int y) const;
};

// Renders the first page with `pdftocairo -r dpi` (white paper), cut to the region
// x, y, width x height in pixels of the full page (its -x -y -W -H). workFolder takes
// the temporary image file. Throws std::runtime_error when rendering fails.
RgbImage RenderPdfPage(const std::filesystem::path& pdf, int dpi, int x, int y, int width, int height,
                       const std::filesystem::path& workFolder);

// One line of `pdfimages -list`.
struct PdfImageInfo {
    int page = 0;
    int width = 0;
    int height = 0;
    std::string type;         // "image", "smask", ...
    std::string color;        // "rgb", "gray", ...
    std::string encoding;     // "image" (Flate or raw: lossless), "jpeg", "ccitt", ...
    int bitsPerComponent = 0;
};

std::vector<PdfImageInfo> ListPdfImages(const std::filesystem::path& pdf);

// The /Predictor of the first stream's /DecodeParms in the document's text (as the
// program writes it, uncompressed), or nothing when no stream has one.
std::optional<int> FirstStreamPredictor(const std::filesystem::path& pdf);

// The first page's size in points as `pdfinfo` reports it, and its rotation in degrees.
struct PdfPageBox {
    double width = 0;
    double height = 0;
    int rotation = 0;
};

PdfPageBox ReadPdfPageBox(const std::filesystem::path& pdf);
