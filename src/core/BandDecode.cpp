#include "BandDecode.h"

#include "Cores.h"
#include "GiveUp.h"
#include "ImageLimits.h"
#include "MemoryTiff.h"
#include "TiffLoader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Codings whose strips and tiles each decode on their own.
bool IndependentUnits(std::uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_JPEG:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_ZSTD:
        return true;
    default:
        return false;
    }
}

// Rows in one strip or one row of tiles; 0 when the image should not be split.
std::uint32_t UnitRows(TIFF* tif, std::uint32_t height)
{
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (orientation != ORIENTATION_TOPLEFT || !IndependentUnits(compression))
        return 0;
    std::uint32_t rows = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    std::uint16_t subX = 1;
    std::uint16_t subY = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &subX, &subY);
    const std::uint64_t unitBytes = TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    if (rows == 0 || rows >= height || subY == 0 || rows % subY != 0 || unitBytes > kMaxBandUnitBytes)
        return 0;
    return rows;
}

// A decode given up stops after a piece of about this many pixels.
constexpr std::uint64_t kGiveUpPiecePixels = 1u << 20;

struct Band {
    std::uint32_t first = 0;
    std::uint32_t rows = 0;
};

// One band through a handle of its own; false when libtiff cannot read it from its
// first strip on.
bool DecodeBand(const std::uint8_t* data, std::size_t size, const std::string& name, std::uint64_t maxAlloc,
                TBitmap& bitmap, Band band, std::uint32_t unitRows)
{
    // The band's rows start white, as a whole bitmap does; the first touch of their
    // memory happens here, side by side with the other bands.
    std::uint32_t* raster = bitmap.ScanLine(band.first);
    std::memset(raster, 0xFF, std::size_t(bitmap.Width()) * band.rows * 4);
    MemoryFile file{data, size, 0};
    TiffHandle tif = OpenMemoryTiff(file, name, maxAlloc);
    if (!tif)
        return false;
    char message[1024] = "";
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tif.get(), message) || !TIFFRGBAImageBegin(&image, tif.get(), 0, message))
        return false;
    image.req_orientation = ORIENTATION_TOPLEFT;
    // In pieces of whole units of about a million pixels, so that a decode given up
    // stops within one piece.
    const std::uint32_t pieceRows = std::max<std::uint32_t>(
        unitRows, std::uint32_t(std::max<std::uint64_t>(1, kGiveUpPiecePixels / bitmap.Width()) / unitRows * unitRows));
    bool ok = true;
    for (std::uint32_t done = 0; done < band.rows && ok;) {
        if (GivenUp())
            break;
        const std::uint32_t rows = std::min(pieceRows, band.rows - done);
        std::uint32_t* piece = raster + std::size_t(bitmap.Width()) * done;
        image.row_offset = int(band.first + done);
        ok = TIFFRGBAImageGet(&image, piece, bitmap.Width(), rows) != 0;
        SwapRedBlue(bitmap.Width(), rows, piece);
        done += rows;
    }
    TIFFRGBAImageEnd(&image);
    StopIfGivenUp();
    return ok;
}

}  // namespace

unsigned DecodeThreads(TIFF* tif, std::uint32_t height, unsigned threads)
{
    const std::uint32_t unitRows = UnitRows(tif, height);
    const std::uint32_t units = unitRows == 0 ? 1 : (height + unitRows - 1) / unitRows;
    return std::min<std::uint32_t>(std::max(threads, 1u), units);
}

bool DecodeInBands(TIFF* tif, const std::uint8_t* data, std::size_t size, const std::string& name,
                   std::uint64_t maxAlloc, TBitmap& bitmap, unsigned threads)
{
    const std::uint32_t height = bitmap.Height();
    threads = DecodeThreads(tif, height, threads);
    if (threads < 2) {
        std::memset(bitmap.Pixels(), 0xFF, bitmap.ByteSize());
        return false;
    }
    const std::uint32_t unitRows = UnitRows(tif, height);
    const std::uint32_t units = (height + unitRows - 1) / unitRows;

    // A few bands per thread, each of whole units and with a handle of its own.
    const std::uint32_t bandCount = std::min(units, threads * kPiecesPerThread);
    std::atomic<bool> allRead{true};
    ShareOutRuns(units, bandCount, threads, [&](std::uint64_t firstUnit, std::uint64_t endUnit) {
        const Band band{std::uint32_t(firstUnit) * unitRows,
                        std::min(height, std::uint32_t(endUnit) * unitRows) - std::uint32_t(firstUnit) * unitRows};
        if (allRead && !DecodeBand(data, size, name, maxAlloc, bitmap, band, unitRows))
            allRead = false;
    });
    if (allRead)
        return true;
    std::memset(bitmap.Pixels(), 0xFF, bitmap.ByteSize());
    return false;
}
