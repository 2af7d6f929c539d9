// Writes the benchmark's input pages: A4 at 300 and 600 dpi as bitonal G4, grey
// LZW, RGB LZW with predictor, RGB JPEG, RGB uncompressed and RGB Deflate tiled.
// The content looks like a scan: text-like strokes, a photo-like gradient, noise.
// With --large PATH: one 12000 x 12000 RGB LZW image (144 million pixels) of the
// same content. With --scans FOLDER: six noisy colour scans, A4 at 300 dpi, each a
// textured picture with fine noise on paper that is not quite white, stored as LZW
// with the horizontal predictor at about 0.74 of the raw samples, as scanners write
// photos; prints each path and the ratio its file came out at.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Closer {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

struct Kind {
    const char* name;
    int samples, bits;
    std::uint16_t compression, photometric;
    bool tiled, predictor;
};

// One sample of the page at x, y: 0..255 per channel.
std::uint8_t Sample(std::uint32_t x, std::uint32_t y, int channel, std::uint32_t w, std::uint32_t h,
                    std::mt19937& noise)
{
    const bool text = (y / 40) % 3 == 0 && (x / 12) % 7 != 0 && ((x * 7 + y * 3) / 5) % 4 != 0 &&
                      y < h / 2;
    if (text)
        return 0;
    if (y >= h / 2 && x > w / 8 && x < w * 7 / 8 && y < h * 7 / 8) {
        const int base = channel == 0 ? int(x * 255 / w) : channel == 1 ? int(y * 255 / h) : 128;
        return static_cast<std::uint8_t>(std::clamp(base + int(noise() % 17) - 8, 0, 255));
    }
    return static_cast<std::uint8_t>(255 - noise() % 6);
}

// A TIFF file of width x height pixels, contiguous samples, opened for writing; the
// program ends with a message when it cannot be.
std::unique_ptr<TIFF, Closer> OpenForWriting(const std::string& path, std::uint32_t w, std::uint32_t h, int samples,
                                             int bits, int photometric)
{
    std::unique_ptr<TIFF, Closer> tif(TIFFOpen(path.c_str(), "w"));
    if (!tif) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    return tif;
}

void Write(const std::string& path, std::uint32_t w, std::uint32_t h, const Kind& k)
{
    const auto tif = OpenForWriting(path, w, h, k.samples, k.bits, k.photometric);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_COMPRESSION, k.compression);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, w > 3000 ? 600.0 : 300.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, w > 3000 ? 600.0 : 300.0);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (k.predictor)
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (k.compression == COMPRESSION_JPEG)
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 85);

    std::mt19937 noise(7);
    const std::size_t rowBytes = (std::size_t(w) * k.samples * k.bits + 7) / 8;
    auto fillRow = [&](std::uint32_t y, std::uint8_t* row) {
        for (std::uint32_t x = 0; x < w; ++x) {
            if (k.bits == 1) {
                const bool black = Sample(x, y, 1, w, h, noise) < 128;
                if (black) // min-is-white: 1 is black
                    row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            } else {
                for (int c = 0; c < k.samples; ++c)
                    row[std::size_t(x) * k.samples + c] = Sample(x, y, k.samples == 1 ? 1 : c, w, h, noise);
            }
        }
    };

    if (k.tiled) {
        const std::uint32_t tw = 256, th = 256;
        TIFFSetField(t, TIFFTAG_TILEWIDTH, tw);
        TIFFSetField(t, TIFFTAG_TILELENGTH, th);
        std::vector<std::uint8_t> band(rowBytes * th);
        std::vector<std::uint8_t> tile(std::size_t(tw) * th * k.samples);
        for (std::uint32_t ty = 0; ty < h; ty += th) {
            std::fill(band.begin(), band.end(), 0);
            for (std::uint32_t y = ty; y < std::min(h, ty + th); ++y)
                fillRow(y, &band[(y - ty) * rowBytes]);
            for (std::uint32_t tx = 0; tx < w; tx += tw) {
                std::fill(tile.begin(), tile.end(), 0);
                for (std::uint32_t y = 0; y < th && ty + y < h; ++y)
                    for (std::uint32_t x = 0; x < tw && tx + x < w; ++x)
                        for (int c = 0; c < k.samples; ++c)
                            tile[(std::size_t(y) * tw + x) * k.samples + c] =
                                band[y * rowBytes + std::size_t(tx + x) * k.samples + c];
                TIFFWriteTile(t, tile.data(), tx, ty, 0, 0);
            }
        }
        return;
    }
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, k.compression == COMPRESSION_CCITTFAX4 ? h : 32);
    if (k.compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    std::vector<std::uint8_t> row(rowBytes);
    for (std::uint32_t y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        fillRow(y, row.data());
        TIFFWriteScanline(t, row.data(), y, 0);
    }
}

// A noisy colour scan: a picture of slow colour waves and a finer texture over all
// but a thin margin of paper, Gaussian noise on every sample (sigma 4.5 in the
// picture, 2 on the paper). `page` varies the waves from one scan to the next.
void WriteScan(const std::string& path, int page)
{
    const std::uint32_t w = 2480, h = 3508;
    const auto tif = OpenForWriting(path, w, h, 3, 8, PHOTOMETRIC_RGB);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 32);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);

    std::mt19937 random(std::uint32_t(100 + page));
    std::normal_distribution<double> pictureNoise(0, 4.5);
    std::normal_distribution<double> paperNoise(0, 2);
    const double phase = page * 0.9;
    const double margin = 0.04;
    std::vector<std::uint8_t> row(std::size_t(w) * 3);
    for (std::uint32_t y = 0; y < h; ++y) {
        const double v = double(y) / h;
        for (std::uint32_t x = 0; x < w; ++x) {
            const double u = double(x) / w;
            std::uint8_t* out = &row[std::size_t(x) * 3];
            if (u < margin || u > 1 - margin || v < margin || v > 1 - margin) {
                for (int c = 0; c < 3; ++c)
                    out[c] = std::uint8_t(std::clamp(246 + paperNoise(random), 0.0, 255.0));
                continue;
            }
            const double picture[3] = {
                128 + 70 * std::sin(6.3 * u + 2 * v + phase) + 30 * std::sin(x * 0.21) * std::sin(y * 0.17 + phase),
                120 + 60 * std::cos(4.1 * v - 3 * u + phase) + 25 * std::sin((x + y) * 0.13),
                110 + 50 * std::sin(9 * u * v + 1 + phase) + 20 * std::cos(x * 0.07 - y * 0.11),
            };
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint8_t(std::clamp(picture[c] + pictureNoise(random), 0.0, 255.0));
        }
        // libtiff applies the predictor in place, in the row handed to it.
        TIFFWriteScanline(t, row.data(), y, 0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--scans") {
        for (int page = 1; page <= 6; ++page) {
            const std::string path = std::string(argv[2]) + "/scan-a4-300-" + std::to_string(page) + ".tif";
            WriteScan(path, page);
            FILE* file = std::fopen(path.c_str(), "rb");
            long bytes = 0;
            if (file && std::fseek(file, 0, SEEK_END) == 0)
                bytes = std::ftell(file);
            if (file)
                std::fclose(file);
            std::printf("%s %.3f\n", path.c_str(), double(bytes) / (2480.0 * 3508 * 3));
        }
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--small") {
        // Small colour pages, a batch of many (400 x 300, LZW), each of its own content.
        const int count = std::atoi(argv[2]);
        for (int page = 1; page <= count; ++page) {
            char name[32];
            std::snprintf(name, sizeof name, "/small-%03d.tif", page);
            const std::string path = std::string(argv[3]) + name;
            const auto tif = OpenForWriting(path, 400, 300, 3, 8, PHOTOMETRIC_RGB);
            TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, 32);
            std::mt19937 random{static_cast<std::uint32_t>(page)};
            std::vector<std::uint8_t> row(400 * 3);
            for (std::uint32_t y = 0; y < 300; ++y) {
                for (std::uint32_t x = 0; x < 400; ++x) {
                    std::uint8_t* out = &row[std::size_t(x) * 3];
                    out[0] = std::uint8_t(x * 255 / 400);
                    out[1] = std::uint8_t(y * 255 / 300);
                    out[2] = std::uint8_t((page * 37 + random() % 16) & 0xFF);
                }
                TIFFWriteScanline(tif.get(), row.data(), y, 0);
            }
        }
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--large") {
        Write(argv[2], 12000, 12000, {"rgb-lzw", 3, 8, COMPRESSION_LZW, PHOTOMETRIC_RGB, false, true});
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER | --large PATH | --scans OUTPUT_FOLDER | --small COUNT OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const Kind kinds[] = {
        {"g4", 1, 1, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, false, false},
        {"grey-lzw", 1, 8, COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, false, false},
        {"rgb-lzw", 3, 8, COMPRESSION_LZW, PHOTOMETRIC_RGB, false, true},
        {"rgb-jpeg", 3, 8, COMPRESSION_JPEG, PHOTOMETRIC_RGB, false, false},
        {"rgb-none", 3, 8, COMPRESSION_NONE, PHOTOMETRIC_RGB, false, false},
        {"rgb-deflate-tiled", 3, 8, COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB, true, false},
    };
    const struct { const char* dpi; std::uint32_t w, h; } pages[] = {{"300", 2480, 3508}, {"600", 4960, 7016}};
    for (const auto& page : pages)
        for (const auto& k : kinds) {
            const std::string path = std::string(argv[1]) + "/a4-" + page.dpi + "-" + k.name + ".tif";
            Write(path, page.w, page.h, k);
            std::printf("%s\n", path.c_str());
        }
    return 0;
}
