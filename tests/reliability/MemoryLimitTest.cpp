// In a memory-limited cgroup (a desktop sandbox, systemd's per-user limits) the kernel
// kills a process that touches more than its group may hold, whatever the machine has
// free. An image or a page that does not fit must be refused with the program's own
// message before that. Each case runs in a child moved into a group of its own.
#include "AvailableMemory.h"
#include "Bounded.h"
#include "Exception.h"
#include "MemoryCgroup.h"
#include "PackingReservation.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "TiffLoader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


// An 8-bit image of width x height, every sample 0, with samplesPerPixel samples (RGB
// and, past three, extra samples libtiff takes the first of for alpha), LZW-compressed:
// a huge picture in a small file.
void WriteBlackTiff(const fs::path& path, std::uint32_t width, std::uint32_t height, std::uint16_t samplesPerPixel,
                    std::uint32_t rowsPerStrip)
{
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(path.c_str(), "w"), &TIFFClose);
    ASSERT_TRUE(tif);
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    if (samplesPerPixel > 3) {
        const std::vector<std::uint16_t> extra(samplesPerPixel - 3, EXTRASAMPLE_UNSPECIFIED);
        TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, std::uint16_t(extra.size()), extra.data());
    }
    std::vector<std::uint8_t> row(std::size_t(width) * samplesPerPixel, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        ASSERT_EQ(TIFFWriteScanline(tif.get(), row.data(), y, 0), 1);
}

// "WxH all 0xAARRGGBB" for a loaded picture of one colour, "WxH mixed" otherwise.
std::string LoadAndDescribeColours(const fs::path& path)
{
    TBitmap bitmap;
    LoadTiffBitmap(path.string(), bitmap);
    const std::uint32_t* pixels = bitmap.Pixels();
    const std::size_t words = std::size_t(bitmap.Width()) * bitmap.Height();
    const bool uniform = std::all_of(pixels, pixels + words, [&](std::uint32_t w) { return w == pixels[0]; });
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%08X", pixels[0]);
    return std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()) +
           (uniform ? std::string(" all ") + colour : std::string(" mixed"));
}

// Runs body in a child moved into a new group with the given limit.
BoundedOutcome RunLimited(const MemoryCgroup& group, const std::function<std::string()>& body)
{
    ChildLimits limits;
    limits.addressSpaceGrowth = 0;  // only the group's limit
    return RunBounded(
        [&] {
            if (!group.Enter())
                return std::string("could not enter the group");
            return body();
        },
        120s, limits);
}

class MemoryLimit : public ::testing::TestWithParam<CgroupVersion> {};

struct ImageCase {
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t samplesPerPixel;
    std::uint32_t rowsPerStrip;
    std::uint64_t limit;
    std::string expected;  // what the child reports
};

TEST_P(MemoryLimit, ImageThatDoesNotFitTheGroupIsRefusedNotKilled)
{
    const std::string refused = "exception: Unable to create TJclBitmap32 buffer";
    const ImageCase table[] = {
        // A 576 MB bitmap in a 256 MiB group.
        {12000, 12000, 3, 16, 256 * MiB, refused},
        // A 16 MB bitmap whose bands each decode through a 64 MiB strip buffer (64
        // samples per pixel): the bitmap and printing head-room fit a 136 MiB group, the
        // bitmap and two bands' buffers do not; one pass's buffer does. Black with alpha 0.
        {2048, 2048, 64, 512, 136 * MiB, "2048x2048 all 0x00000000"},
        // Fits with room to spare: opaque black.
        {2000, 2000, 3, 16, 256 * MiB, "2000x2000 all 0xFF000000"},
    };
    for (const ImageCase& c : table) {
        const MemoryCgroup group(GetParam(), c.limit);
        if (!group.Unavailable().empty())
            GTEST_SKIP() << group.Unavailable();
        TempFolder folder;
        const fs::path path = folder / "big.tif";
        WriteBlackTiff(path, c.width, c.height, c.samplesPerPixel, c.rowsPerStrip);
        const BoundedOutcome outcome = RunLimited(group, [&] { return LoadAndDescribeColours(path); });
        EXPECT_TRUE(outcome.Returned() && outcome.report == c.expected)
            << c.width << "x" << c.height << "x" << c.samplesPerPixel << " in " << (c.limit >> 20)
            << " MiB: " << outcome.Describe() << ", group peak " << group.Peak();
    }
}

TEST_P(MemoryLimit, PrintThatDoesNotFitTheGroupIsRefused)
{
    const MemoryCgroup group(GetParam(), 256 * MiB);
    if (!group.Unavailable().empty())
        GTEST_SKIP() << group.Unavailable();
    const auto check = [&](std::uint64_t width, std::uint64_t height) {
        return RunLimited(group, [=] {
            ReservePackingMemory(width, height);
            return std::string("fits");
        });
    };
    // 100 million pixels need some 340 MB to be packed; 10 million about 64 MB.
    const BoundedOutcome large = check(10'000, 10'000);
    EXPECT_EQ(large.report, "exception: Zu wenig Arbeitsspeicher") << large.Describe();
    const BoundedOutcome small = check(10'000, 1'000);
    EXPECT_EQ(small.report, "fits") << small.Describe();
}

// A group whose use is mostly files read once (the TIFFs of a batch) still has that
// room for a page: the kernel gives the cache back as soon as the page needs it.
TEST_P(MemoryLimit, FileCacheReadOnceCountsAsRoom)
{
    const MemoryCgroup group(GetParam(), 128 * MiB);
    if (!group.Unavailable().empty())
        GTEST_SKIP() << group.Unavailable();
    // Written out here, outside the group, and dropped from the cache: the child's
    // reading charges its pages to the group.
    TempFolder folder;
    const fs::path big = folder / "scans.bin";
    {
        std::FILE* out = std::fopen(big.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::vector<char> block(MiB, 'x');
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), out), block.size());
        ASSERT_EQ(std::fflush(out), 0);
        ASSERT_EQ(::fsync(fileno(out)), 0);
        ASSERT_EQ(::posix_fadvise(fileno(out), 0, 0, POSIX_FADV_DONTNEED), 0);
        std::fclose(out);
    }
    const BoundedOutcome outcome = RunLimited(group, [&] {
        std::FILE* in = std::fopen(big.c_str(), "rb");
        if (!in)
            return std::string("cannot read");
        std::vector<char> block(MiB);
        while (std::fread(block.data(), 1, block.size(), in) == block.size()) {
        }
        std::fclose(in);
        return std::to_string(AvailableMemoryBytes() / MiB);
    });
    ASSERT_TRUE(outcome.Returned()) << outcome.Describe();
    // The group is full of that cache; the child's own memory is a few MiB.
    EXPECT_GE(std::stoull(outcome.report), 64u) << outcome.Describe() << " peak " << group.Peak();
}

INSTANTIATE_TEST_SUITE_P(Cgroup, MemoryLimit, ::testing::Values(CgroupVersion::V1, CgroupVersion::V2),
                         [](const ::testing::TestParamInfo<CgroupVersion>& info) {
                             return info.param == CgroupVersion::V1 ? std::string("V1") : std::string("V2");
                         });

}  // namespace
