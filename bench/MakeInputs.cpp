// Writes the benchmark's input pages: A4 at 300 and 600 dpi as bitonal G4, grey
// LZW, RGB LZW with predictor, RGB JPEG, RGB uncompressed and RGB Deflate tiled.
// The content looks like a scan: text-like strokes, a photo-like gradient, noise.
// With --large PATH: one 12000 x 12000 RGB LZW image (144 million pixels) of the
// same content.
#include <tiffio.h>

#include <algorithm>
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

void Write(const std::string& path, std::uint32_t w, std::uint32_t h, const Kind& k)
{
    std::unique_ptr<TIFF, Closer> tif(TIFFOpen(path.c_str(), "w"));
    if (!tif) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, k.samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, k.bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, k.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--large") {
        Write(argv[2], 12000, 12000, {"rgb-lzw", 3, 8, COMPRESSION_LZW, PHOTOMETRIC_RGB, false, true});
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER | --large PATH\n", argv[0]);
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
