#include "TiffLoader.h"

#include "BandDecode.h"
#include "Cores.h"
#include "Exception.h"
#include "FileContents.h"
#include "GiveUp.h"
#include "LoadTiffBitmapFromMemory.h"
#include "MemoryReservation.h"
#include "MemoryTiff.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <new>
#include <optional>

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

// What libtiff's RGBA conversion of tif's image makes of an alpha channel.
struct ConvertedAlpha {
    bool alpha = false;     // it gives one
    bool straight = false;  // its colours not scaled by it
};

// A real alpha channel comes from an associated or unassociated extra sample, an
// unspecified one beside three or more samples, or (libtiff's default) a fourth sample
// of RGB without the tag. libtiff premultiplies unassociated alpha in every conversion
// but that of 8-bit grey, which it passes on straight, as the file holds it.
ConvertedAlpha AlphaOfConversion(TIFF* tif)
{
    std::uint16_t samples = 1;
    std::uint16_t bits = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    ConvertedAlpha converted;
    if (extraCount >= 1 && extra) {
        const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
        converted.alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA ||
                          (extra[0] == EXTRASAMPLE_UNSPECIFIED && samples > 3);
        converted.straight = grey && bits == 8 && extra[0] == EXTRASAMPLE_UNASSALPHA;
    } else {
        converted.alpha = samples == 4 && photometric == PHOTOMETRIC_RGB;
    }
    return converted;
}

// The file's horizontal and vertical resolution (0, 0 unless both are stated, finite
// and positive).
void ReadResolution(TIFF* tif, TBitmap& bitmap)
{
    float x = 0;
    float y = 0;
    const bool stated = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y);
    if (stated && std::isfinite(x) && std::isfinite(y) && x > 0 && y > 0)
        bitmap.SetResolution(x, y);
    else
        bitmap.SetResolution(0, 0);
}

// What decoding the first image of a file takes, once its memory is reserved.
struct DecodePlan {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t passBytes = 0;  // one pass's decode buffers; 0: not decoded at all
    unsigned threads = 1;
};

// Looks at the first image of tif, opened from the file named name, and grows
// reservation to what decoding it takes beside the fileBytes it holds for the file.
// Throws the open message for no usable image, the sizing message when the memory
// cannot be reserved.
DecodePlan ReserveDecode(TIFF* tif, const std::string& name, const ImageLimits& limits,
                         MemoryReservation& reservation, std::uint64_t fileBytes)
{
    // Classic TIFF only; an image without pixels is no image.
    if (!tif || TIFFIsBigTIFF(tif))
        ThrowCannotOpen(name);
    DecodePlan plan;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &plan.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &plan.height);
    if (plan.width == 0 || plan.height == 0)
        ThrowCannotOpen(name);

    // Large images are decoded in bands on every core, when their strips allow it,
    // each decoding thread through decode buffers of its own. The bitmap, the printing
    // head-room and the decode buffers must fit in what the machine has left beside
    // what others have reserved; when the buffers of all the threads do not but those
    // of one pass do, the image is decoded in one piece.
    const std::optional<std::uint64_t> bitmapBytes = BitmapNeedBytes(plan.width, plan.height, limits);
    if (!bitmapBytes)
        ThrowCannotSize();
    plan.passBytes = DecodeBufferBytes(tif, limits.maxLibtiffAllocBytes);
    plan.threads = plan.passBytes != 0 && std::uint64_t(plan.width) * plan.height >= kBandMinPixels
                       ? DecodeThreads(tif, plan.height, UsableCores())
                       : 1;
    const auto reserve = [&](std::uint64_t buffers) {
        return reservation.GrowTo(fileBytes + *bitmapBytes + buffers);
    };
    if (plan.threads > 1 && !reserve(plan.threads * plan.passBytes))
        plan.threads = 1;
    if (!reserve(plan.passBytes))
        ThrowCannotSize();
    return plan;
}

// Decodes the first image of the TIFF file in data[0, size) into bitmap, with
// reservation holding fileBytes for the file (0 when it is the caller's) and grown to
// what the decode takes. On every throw the caller's bitmap is as it was.
void DecodeReserved(const std::uint8_t* data, std::size_t size, const std::string& name, TBitmap& bitmap,
                    const ImageLimits& limits, MemoryReservation& reservation, std::uint64_t fileBytes)
{
    MemoryFile file{data, size, 0};
    TiffHandle tif = OpenMemoryTiff(file, name, limits.maxLibtiffAllocBytes);
    // Refused before anything is allocated.
    const DecodePlan plan = ReserveDecode(tif.get(), name, limits, reservation, fileBytes);
    const std::uint32_t width = plan.width;
    const std::uint32_t height = plan.height;
    try {
        // White; a decode in bands whitens each band's rows in its own thread, a large
        // image decoded in one piece is whitened on every core first.
        if (plan.threads > 1)
            bitmap.SetSizeUnfilled(width, height);
        else
            bitmap.SetSize(width, height, std::uint64_t(width) * height >= kBandMinPixels ? UsableCores() : 1);
    } catch (const std::bad_alloc&) {
        ThrowCannotSize();
    }
    const ConvertedAlpha alpha = AlphaOfConversion(tif.get());
    bitmap.SetHasAlpha(alpha.alpha, alpha.straight);
    ReadResolution(tif.get(), bitmap);

    // Straight into the bitmap, top row first. Stop-on-error 0: damaged strips still
    // give every row. A conversion libtiff refuses writes nothing: the bitmap stays white.
    if (plan.passBytes == 0)
        return;
    if (plan.threads > 1 &&
        DecodeInBands(tif.get(), data, size, name, limits.maxLibtiffAllocBytes, bitmap, plan.threads))
        return;
    TIFFReadRGBAImageOriented(tif.get(), width, height, bitmap.Pixels(), ORIENTATION_TOPLEFT, 0);
    tif.reset();
    SwapRedBlue(width, height, bitmap.Pixels());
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
    // Held until the bitmap is decoded: its pages are all touched then, and the memory
    // probe sees them.
    MemoryReservation reservation;
    DecodeReserved(data, size, nameForMessages, bitmap, limits, reservation, 0);
}

bool LoadTiffBitmap(const std::string& fileName, TBitmap& bitmap)
{
    const ImageLimits& limits = kImageLimits;
    // The compressed file stays in memory while it is decoded; its size is bounded
    // like the bitmap's and by what the machine has free beside what others reserved.
    // Everything is reserved before the file is read, and held until the bitmap is
    // decoded; on every way out it is given back after the file's memory.
    MemoryReservation reservation;
    // Work given up opens no file, and decodes none it has read.
    StopIfGivenUp();
    const RegularFile file = OpenRegularFile(fileName);
    if (!file.IsOpen() || file.size > limits.maxFileBytes || !reservation.Add(file.size))
        ThrowCannotOpen(fileName);
    {
        // The image's size from the file's first directory: a bitmap that cannot be
        // had is refused before the file is read.
        DescriptorFile header{file.descriptor.Get(), file.size, 0};
        const TiffHandle tif = OpenDescriptorTiff(header, fileName, limits.maxLibtiffAllocBytes);
        ReserveDecode(tif.get(), fileName, limits, reservation, file.size);
    }
    FileContents contents;
    if (!ReadOpenFile(file, contents))
        ThrowCannotOpen(fileName);
    StopIfGivenUp();
    // The same image again, now from the bytes read (the file may have changed
    // meanwhile): the reservation grows if it has to.
    DecodeReserved(contents.Data(), contents.size, fileName, bitmap, limits, reservation, file.size);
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
