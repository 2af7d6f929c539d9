#include "TiffLoader.h"

#include "AvailableMemory.h"
#include "BandDecode.h"
#include "Cores.h"
#include "Exception.h"
#include "FileContents.h"
#include "MemoryTiff.h"

#include <algorithm>
#include <cstdarg>
#include <new>

namespace {

// From this size on an image is worth decoding on several threads.
constexpr std::uint64_t kBandMinPixels = 2'000'000;

void IgnoreMessage(const char*, const char*, va_list)
{
}

[[noreturn]] void ThrowCannotOpen(const std::string& fileName)
{
    throw Exception("Unable to open file '" + fileName + "'");
}

[[noreturn]] void ThrowCannotSize()
{
    throw Exception(kCannotCreateBitmap);
}

// The strip or tile buffers one pass of libtiff's RGBA conversion allocates; 0 when
// they exceed maxBytes. Such images are not decoded at all and leave the bitmap white,
// as when libtiff gets no memory for them; this also keeps clear of libtiff's 32-bit
// size arithmetic on absurd tile and strip sizes.
std::uint64_t DecodeBufferBytes(TIFF* tif, std::uint64_t maxBytes)
{
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const std::uint64_t unit = TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    const std::uint64_t buffers = planar == PLANARCONFIG_SEPARATE ? std::max<std::uint64_t>(samples, 1) : 1;
    return unit != 0 && unit <= maxBytes / buffers ? unit * buffers : 0;
}

}  // namespace

void SilenceTiffMessages()
{
    TIFFSetErrorHandler(IgnoreMessage);
    TIFFSetWarningHandler(IgnoreMessage);
    TIFFSetErrorHandlerExt(nullptr);
    TIFFSetWarningHandlerExt(nullptr);
}

void LoadTiffBitmapFromMemory(const std::uint8_t* data, std::size_t size, const std::string& nameForMessages,
                              TBitmap& bitmap, const ImageLimits& limits)
{
    MemoryFile file{data, size, 0};
    TiffHandle tif = OpenMemoryTiff(file, nameForMessages, limits.maxLibtiffAllocBytes);
    // Classic TIFF only; an image without pixels is no image.
    if (!tif || TIFFIsBigTIFF(tif.get()))
        ThrowCannotOpen(nameForMessages);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0)
        ThrowCannotOpen(nameForMessages);

    // Large images are decoded in bands on every core, when their strips allow it,
    // each decoding thread through decode buffers of its own. The bitmap, the printing
    // head-room and the decode buffers must fit in what the machine has left; when the
    // buffers of all the threads do not but those of one pass do, the image is decoded
    // in one piece.
    const std::uint64_t passBytes = DecodeBufferBytes(tif.get(), limits.maxLibtiffAllocBytes);
    unsigned threads = passBytes != 0 && std::uint64_t(width) * height >= kBandMinPixels
                           ? DecodeThreads(tif.get(), height, UsableCores())
                           : 1;
    const std::uint64_t available = AvailableMemoryBytes();
    const auto fitsBeside = [&](std::uint64_t buffers) {
        return BitmapFits(width, height, available > buffers ? available - buffers : 0, limits);
    };
    if (threads > 1 && !fitsBeside(threads * passBytes))
        threads = 1;
    // Refused before anything is allocated; on every throw the handle closes and the
    // caller's bitmap is as it was.
    if (!fitsBeside(passBytes))
        ThrowCannotSize();
    try {
        // White; a decode in bands whitens each band's rows in its own thread, a large
        // image decoded in one piece is whitened on every core first.
        if (threads > 1)
            bitmap.SetSizeUnfilled(width, height);
        else
            bitmap.SetSize(width, height, std::uint64_t(width) * height >= kBandMinPixels ? UsableCores() : 1);
    } catch (const std::bad_alloc&) {
        ThrowCannotSize();
    }

    // Straight into the bitmap, top row first. Stop-on-error 0: damaged strips still
    // give every row. A conversion libtiff refuses writes nothing: the bitmap stays white.
    if (passBytes == 0)
        return;
    if (threads > 1 &&
        DecodeInBands(tif.get(), data, size, nameForMessages, limits.maxLibtiffAllocBytes, bitmap, threads))
        return;
    TIFFReadRGBAImageOriented(tif.get(), width, height, bitmap.Pixels(), ORIENTATION_TOPLEFT, 0);
    tif.reset();
    SwapRedBlue(width, height, bitmap.Pixels());
}

bool LoadTiffBitmap(const std::string& fileName, TBitmap& bitmap)
{
    // The compressed file stays in memory while it is decoded; its size is bounded
    // like the bitmap's and by what the machine has free.
    FileContents contents;
    const std::uint64_t maxFileBytes = std::min(kImageLimits.maxFileBytes, AvailableMemoryBytes());
    if (!ReadRegularFile(fileName, maxFileBytes, contents))
        ThrowCannotOpen(fileName);
    LoadTiffBitmapFromMemory(contents.Data(), contents.size, fileName, bitmap);
    return true;
}

void SwapRedBlue(std::uint32_t width, std::uint32_t height, std::uint32_t* pixels)
{
    // One pass in memory order, in two loops on purpose: the bulk is a whole number of
    // 8-word groups so that GCC vectorises it already at -O2 (its cheap cost model wants
    // no scalar epilogue in the vector loop); the up to 7 words left follow one by one.
    // Merged into one loop over all words, GCC at -O2 leaves it scalar
    // (-fopt-info-vec: "not vectorized").
    const auto swap = [](std::uint32_t v) { return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16); };
    const std::size_t count = std::size_t(width) * height;
    const std::size_t bulk = count & ~std::size_t(7);
    for (std::size_t i = 0; i < bulk; ++i)
        pixels[i] = swap(pixels[i]);
    for (std::size_t i = bulk; i < count; ++i)
        pixels[i] = swap(pixels[i]);
}
