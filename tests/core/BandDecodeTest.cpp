// Decoding in bands on several threads must give exactly the picture of decoding in
// one piece, for every kind of image the loader knows; images whose strips cannot be
// split, or whose band cannot be read from its start, are left white for the loader
// to decode in one piece.
#include "BandDecode.h"
#include "HandMadeTiff.h"
#include "MemoryTiff.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "TiffLoader.h"
#include "TiffSamples.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The one-piece decode the loader falls back to, as the reference.
TBitmap OnePiece(const std::vector<std::uint8_t>& bytes, std::uint32_t width, std::uint32_t height)
{
    TIFF* tif = nullptr;
    {
        // Through a file: a plain libtiff handle, as independent of ours as it gets.
        TempFolder folder;
        WriteFileBytes(folder / "a.tif", bytes);
        tif = TIFFOpen((folder / "a.tif").c_str(), "r");  // mapped: stays readable once removed
    }
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    if (tif) {
        TIFFReadRGBAImageOriented(tif, width, height, bitmap.Pixels(), ORIENTATION_TOPLEFT, 0);
        TIFFClose(tif);
    }
    SwapRedBlue(width, height, bitmap.Pixels());
    return bitmap;
}

// DecodeInBands as the loader calls it, with the file open.
bool Banded(const std::vector<std::uint8_t>& bytes, TBitmap& bitmap, unsigned threads)
{
    MemoryFile file{bytes.data(), bytes.size(), 0};
    const TiffHandle tif = OpenMemoryTiff(file, "a.tif", 1u << 30);
    return tif && DecodeInBands(tif.get(), bytes.data(), bytes.size(), "a.tif", 1u << 30, bitmap, threads);
}

bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Pixels(), b.Pixels(), a.ByteSize()) == 0;
}

bool AllWhite(const TBitmap& bitmap)
{
    for (std::size_t i = 0; i < std::size_t(bitmap.Width()) * bitmap.Height(); ++i)
        if (bitmap.Pixels()[i] != 0xFFFFFFFFu)
            return false;
    return true;
}

TEST(DecodeInBands, GivesThePictureOfOnePieceOrLeavesItWhite)
{
    TempFolder folder;
    int split = 0;
    for (const TiffSample& sample : TiffSamples()) {
        SCOPED_TRACE(sample.name);
        const auto path = folder / (sample.name + ".tif");
        WriteTiff(path, sample.image);
        const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
        const TBitmap reference = OnePiece(bytes, sample.image.width, sample.image.height);
        for (const unsigned threads : {2u, 3u, 16u}) {
            TBitmap bitmap;
            bitmap.SetSize(sample.image.width, sample.image.height);
            if (Banded(bytes, bitmap, threads)) {
                ++split;
                EXPECT_TRUE(SamePixels(bitmap, reference)) << threads << " threads";
            } else {
                EXPECT_TRUE(AllWhite(bitmap)) << threads << " threads";
            }
        }
    }
    EXPECT_GT(split, 60);  // most of the catalogue splits: strips of 8 rows
}

TEST(DecodeInBands, OneStripOrOneThreadDoesNotSplit)
{
    const std::vector<std::uint8_t> oneStrip = HandMadeGreyTiff(64, 64, 64, std::vector<std::uint8_t>(64 * 64, 7));
    const std::vector<std::uint8_t> strips = HandMadeGreyTiff(64, 64, 8, std::vector<std::uint8_t>(64 * 64, 7));
    TBitmap bitmap;
    bitmap.SetSize(64, 64);
    EXPECT_FALSE(Banded(oneStrip, bitmap, 4));
    EXPECT_FALSE(Banded(strips, bitmap, 1));
    EXPECT_TRUE(AllWhite(bitmap));
    EXPECT_TRUE(Banded(strips, bitmap, 4));
    EXPECT_EQ(bitmap.Pixels()[64 * 64 - 1], 0xFF070707u);
}

TEST(DecodeInBands, BandStartingInMissingDataLeavesTheWholePictureToOnePiece)
{
    // 16 strips of 4 rows, data for the first 8 only: the second band starts in
    // missing data, which only the one-piece decode fills as libtiff does.
    std::vector<std::uint8_t> pixels(64 * 32);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i / 64 * 5);
    const std::vector<std::uint8_t> bytes = HandMadeGreyTiff(64, 64, 4, pixels);
    TBitmap bitmap;
    bitmap.SetSize(64, 64);
    EXPECT_FALSE(Banded(bytes, bitmap, 2));
    EXPECT_TRUE(AllWhite(bitmap));
}

TEST(LoadTiffBitmap, LargeImagesInBandsAndDamagedOnesInOnePiece)
{
    // 2000 x 1100: large enough for bands. Colour LZW in strips of 16 rows; grey with
    // the data of its second half missing.
    TempFolder folder;
    std::vector<std::uint32_t> colour(2000 * 1100);
    for (std::size_t i = 0; i < colour.size(); ++i)
        colour[i] = std::uint32_t(i * 2654435761u) | 0xFF000000u;
    WriteRgbTiff(folder / "colour.tif", 2000, 1100, colour, COMPRESSION_LZW);
    std::vector<std::uint8_t> grey(2000 * 500);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = std::uint8_t(i % 251);
    WriteFileBytes(folder / "damaged.tif", HandMadeGreyTiff(2000, 1100, 20, grey));

    for (const char* name : {"colour.tif", "damaged.tif"}) {
        SCOPED_TRACE(name);
        TBitmap bitmap;
        LoadTiffBitmap((folder / name).string(), bitmap);
        EXPECT_TRUE(SamePixels(bitmap, OnePiece(ReadFileBytes(folder / name), 2000, 1100)));
    }
}

}  // namespace
