/*
 * Turns the output of poppler's command-line tools, and the raw bytes of a PDF, into values a test
 * can compare. Rendering has a tool write a TIFF, decodes it through libtiff and deletes it, while
 * the image list and the page box are parsed from printed text. The predictor is found by plain
 * text search, without running a tool. A tool that exits non-zero becomes a std::runtime_error
 * carrying its output.
 */
#include "PdfInspection.h"

#include "RunProgram.h"
#include "TiffFixtures.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <tiffio.h>
#include <stdexcept>

// Rows follow each other without padding: at width 10, pixel (2, 1) starts at byte (1 * 10 + 2) *
// 3 = 36. The range is not checked, so x and y must lie inside the image.
std::uint32_t RgbImage::Pixel(int x, int y) const
{
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return std::uint32_t(rgb[at]) << 16 | std::uint32_t(rgb[at + 1]) << 8 | rgb[at + 2];
}

namespace {

RgbImage ReadTiff(const std::filesystem::path& path)
{
    TiffFileHandle tif(TIFFOpen(path.c_str(), "r"), &TIFFClose);
    if (!tif)
        throw std::runtime_error("cannot open " + path.string());
    RgbImage image;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    std::vector<std::uint32_t> raster(std::size_t(width) * height);
    // libtiff converts the file's own sample layout to packed 32-bit pixels; the orientation
    // argument puts the top row first, as RgbImage promises.
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
        throw std::runtime_error("cannot decode " + path.string());
    image.width = int(width);
    image.height = int(height);
    image.rgb.reserve(raster.size() * 3);
    for (const std::uint32_t abgr : raster) {
        image.rgb.push_back(std::uint8_t(TIFFGetR(abgr)));
        image.rgb.push_back(std::uint8_t(TIFFGetG(abgr)));
        image.rgb.push_back(std::uint8_t(TIFFGetB(abgr)));
    }
    return image;
}

}  // namespace

RgbImage RenderPdfPage(const std::filesystem::path& pdf, int dpi, int x, int y, int width, int height,
                       const std::filesystem::path& workFolder)
{
    // pdftocairo, not pdftoppm: poppler's own rasteriser blends neighbouring image
    // pixels even at one image pixel per dot; cairo copies them.
    const std::filesystem::path stem = workFolder / "rendered";
    const ProgramResult result =
        RunProgram({"pdftocairo", "-tiff", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile", "-x",
                    std::to_string(x), "-y", std::to_string(y), "-W", std::to_string(width), "-H",
                    std::to_string(height), pdf.string(), stem.string()});
    if (result.exitCode != 0)
        throw std::runtime_error("pdftocairo failed: " + result.output);
    // With -singlefile the tool adds no page number to the stem, so the name is known in advance:
    // "rendered" becomes "rendered.tif".
    const std::filesystem::path tiff = stem.string() + ".tif";
    RgbImage image = ReadTiff(tiff);
    std::filesystem::remove(tiff);
    return image;
}

std::vector<PdfImageInfo> ListPdfImages(const std::filesystem::path& pdf)
{
    const ProgramResult result = RunProgram({"pdfimages", "-list", pdf.string()});
    if (result.exitCode != 0)
        throw std::runtime_error("pdfimages failed: " + result.output);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    std::vector<PdfImageInfo> images;
    std::istringstream lines(result.output);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        if (++lineNumber <= 2)  // heading and rule
            continue;
        std::istringstream fields(line);
        PdfImageInfo info;
        int number = 0;
        int components = 0;
        // The columns are read in the tool's order, not the struct's; num and comp are read just
        // to get past them. A row "1 0 image 100 50 rgb 3 8 jpeg ..." gives width 100, height 50,
        // 8 bits and "jpeg". A line that does not parse this far is left out.
        if (fields >> info.page >> number >> info.type >> info.width >> info.height >> info.color >> components >>
            info.bitsPerComponent >> info.encoding)
            images.push_back(info);
    }
    return images;
}

std::optional<int> FirstStreamPredictor(const std::filesystem::path& pdf)
{
    std::ifstream file(pdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof())
        throw std::runtime_error("cannot read " + pdf.string());
    const std::size_t parms = text.find("/DecodeParms");
    // The first "stream" keyword ends the first stream's dictionary, so a match beyond it belongs
    // to something later and does not count. Without the keyword this is npos, the largest value,
    // and the limit falls away.
    const std::size_t stream = text.find("stream");
    if (parms == std::string::npos || parms > stream)
        return std::nullopt;
    const std::size_t predictor = text.find("/Predictor ", parms);
    if (predictor == std::string::npos || predictor > stream)
        return std::nullopt;
    // 11 is the length of "/Predictor " with its space; atoi stops at the first non-digit, so
    // "/Predictor 15 /Colors 3" yields 15.
    return std::atoi(text.c_str() + predictor + 11);
}

PdfPageBox ReadPdfPageBox(const std::filesystem::path& pdf)
{
    const ProgramResult result = RunProgram({"pdfinfo", pdf.string()});
    if (result.exitCode != 0)
        throw std::runtime_error("pdfinfo failed: " + result.output);
    // "Page size:      612 x 792 pts (letter)" and "Page rot:       0"
    PdfPageBox box;
    std::istringstream lines(result.output);
    std::string line;
    bool sized = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string first;
        std::string second;
        std::string by;
        fields >> first >> second;
        if (first == "Page" && second == "size:")
            sized = bool(fields >> box.width >> by >> box.height);
        else if (first == "Page" && second == "rot:")
            fields >> box.rotation;
    }
    // A missing size is an error, whereas a missing rotation line leaves the default of 0.
    if (!sized)
        throw std::runtime_error("pdfinfo gave no page size: " + result.output);
    return box;
}
