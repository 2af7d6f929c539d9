// Files from scanners, mail and network shares: whatever a file named *.tif holds or
// is, loading it ends within a few seconds, with a picture or one of the loader's two
// messages, and costs little memory. Every case runs in a child process of its own,
// so a crash or a hang fails that row only.
#include "Bounded.h"
#include "CollectFiles.h"
#include "Exception.h"
#include "FailureOf.h"
#include "HandMadeTiff.h"
#include "TestFiles.h"
#include "TiffLoader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


// "picture WxH white", "picture WxH, N rows as written" (rows from the top that
// hold the grey ramp) or "message: <text>".
std::string Describe(const TBitmap& bitmap)
{
    std::string size = std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height());
    const std::size_t words = std::size_t(bitmap.Width()) * bitmap.Height();
    if (std::all_of(bitmap.Pixels(), bitmap.Pixels() + words, [](std::uint32_t w) { return w == 0xFFFFFFFFu; }))
        return "picture " + size + " white";
    std::uint32_t rows = 0;
    for (; rows < bitmap.Height(); ++rows) {
        bool same = true;
        for (std::uint32_t x = 0; x < bitmap.Width() && same; ++x) {
            const std::uint32_t g = GreyRamp(x, rows);
            same = bitmap.ScanLine(rows)[x] == (0xFF000000u | g << 16 | g << 8 | g);
        }
        if (!same)
            break;
    }
    return "picture " + size + ", " + std::to_string(rows) + " rows as written";
}

std::string LoadAndDescribe(const fs::path& path)
{
    TBitmap bitmap;
    if (const auto failure = FailureOf([&] { LoadTiffBitmap(path.string(), bitmap); }))
        return "message: " + *failure;
    return Describe(bitmap);
}

const std::string kOpen = "message: Unable to open file '{path}'";
const std::string kSize = "message: Unable to create TJclBitmap32 buffer";

fs::path Write(const TempFolder& folder, const std::vector<std::uint8_t>& bytes)
{
    WriteFileBytes(folder / "a.tif", bytes);
    return folder / "a.tif";
}

// The 16 x 16 grey ramp in strips of 4 rows, with changes to its fields.
TiffLayout Ramp(const std::function<void(std::vector<TiffField>&)>& change = {},
                NextDirectory next = NextDirectory::None)
{
    auto fields = GreyFields(16, 16, 4);
    if (change)
        change(fields);
    return BuildTiff(fields, GreyRampData(16, 16), next);
}

// A tiny file claiming width x height in one strip.
std::function<fs::path(const TempFolder&)> Claiming(std::uint32_t width, std::uint32_t height)
{
    return [=](const TempFolder& folder) {
        auto fields = GreyFields(16, 16, 16);
        SetField(fields, {256, kLong, {width}});
        SetField(fields, {257, kLong, {height}});
        SetField(fields, {278, kLong, {height}});
        return Write(folder, BuildTiff(fields, GreyRampData(16, 16)).bytes);
    };
}

// The file make writes, grown with zeros to size bytes.
std::function<fs::path(const TempFolder&)> PaddedTo(std::uint64_t size, std::function<fs::path(const TempFolder&)> make)
{
    return [=](const TempFolder& folder) {
        const fs::path path = make(folder);
        fs::resize_file(path, size);
        return path;
    };
}

// The ramp with one field replaced.
std::function<fs::path(const TempFolder&)> RampWith(TiffField field, NextDirectory next = NextDirectory::None)
{
    return [=](const TempFolder& folder) {
        return Write(folder, Ramp([&](auto& fields) { SetField(fields, field); }, next).bytes);
    };
}

// A 16 x 16 image in tiles of tileWidth x tileHeight of 16-bit RGBA (8 bytes a
// pixel), of which the file holds only a few bytes.
std::function<fs::path(const TempFolder&)> Tiled(std::uint32_t tileWidth, std::uint32_t tileHeight)
{
    return [=](const TempFolder& folder) {
        std::vector<TiffField> fields{
            {256, kLong, {16}},  {257, kLong, {16}},          {258, kShort, {16, 16, 16, 16}},
            {259, kShort, {1}},  {262, kShort, {2}},          {277, kShort, {4}},
            {322, kLong, {tileWidth}}, {323, kLong, {tileHeight}},
            {324, kLong, {0}, true},   {325, kLong, {64}},   {338, kShort, {2}}};
        return Write(folder, BuildTiff(fields, std::vector<std::uint8_t>(64, 0x55)).bytes);
    };
}

// The ramp in PackBits strips of 4 rows (each row one literal run), with the byte
// counts given.
std::function<fs::path(const TempFolder&)> PackBitsRamp(std::vector<std::uint32_t> counts)
{
    return [=](const TempFolder& folder) {
        std::vector<std::uint8_t> data;
        for (std::uint32_t y = 0; y < 16; ++y) {
            data.push_back(15);  // 16 literal bytes follow
            for (std::uint32_t x = 0; x < 16; ++x)
                data.push_back(GreyRamp(x, y));
        }
        auto fields = GreyFields(16, 16, 4);
        SetField(fields, {259, kShort, {32773}});
        SetField(fields, {273, kLong, {0, 68, 136, 204}, true});
        SetField(fields, {279, kLong, counts});
        return Write(folder, BuildTiff(fields, data).bytes);
    };
}

// The ramp file cut to its first `size` bytes; size is taken from the layout.
std::function<fs::path(const TempFolder&)> RampCut(const std::function<std::size_t(const TiffLayout&)>& size)
{
    return [=](const TempFolder& folder) {
        TiffLayout layout = Ramp();
        layout.bytes.resize(size(layout));
        return Write(folder, layout.bytes);
    };
}

// The ramp file, listed by the folder listing, then changed by `change` before it is
// loaded: what happens when a file goes away between listing and printing.
std::function<fs::path(const TempFolder&)> ChangedAfterListing(const std::function<void(const fs::path&)>& change)
{
    return [=](const TempFolder& folder) {
        const fs::path path = Write(folder, Ramp().bytes);
        std::vector<std::string> listed;
        CollectFiles(listed, folder.Path().string(), "*.tif", false);
        if (listed != std::vector<std::string>{path.string()})
            throw std::runtime_error("the listing did not show a.tif");
        change(path);
        return path;
    };
}

fs::path Symlinked(const TempFolder& folder, const fs::path& target)
{
    fs::create_symlink(target, folder / "a.tif");
    return folder / "a.tif";
}

struct HostileFile {
    std::string name;
    std::function<fs::path(const TempFolder&)> make;
    std::string expected;  // "{path}" stands for the file's path
    std::chrono::milliseconds timeBound;
    std::uint64_t memoryBound;  // peak resident memory above the start
};

void PrintTo(const HostileFile& file, std::ostream* out)
{
    *out << file.name;
}

class HostileFiles : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileFiles, EndInTimeWithAPictureOrAMessage)
{
    const HostileFile& file = GetParam();
    TempFolder folder;
    const fs::path path = file.make(folder);
    const BoundedOutcome outcome = RunBounded([&] { return LoadAndDescribe(path); }, file.timeBound);
    ASSERT_TRUE(outcome.Returned()) << outcome.Describe();
    RecordProperty("milliseconds", int(outcome.elapsed.count()));
    RecordProperty("peak_kib", int(outcome.peakGrowthBytes / 1024));
    std::string expected = file.expected;
    if (const auto at = expected.find("{path}"); at != std::string::npos)
        expected.replace(at, 6, path.string());
    EXPECT_EQ(outcome.report, expected);
    EXPECT_LE(outcome.peakGrowthBytes, file.memoryBound) << outcome.Describe();
}

const auto kPicture = "picture 16x16, 16 rows as written";

INSTANTIATE_TEST_SUITE_P(
    Corpus, HostileFiles,
    ::testing::Values(
        // The intact file, to show the rows below test what they claim.
        HostileFile{"intact_ramp", [](const TempFolder& f) { return Write(f, Ramp().bytes); }, kPicture, 5s, 16 * MiB},

        // Sizes a tiny file can claim.
        HostileFile{"huge_dimensions_100000x100000", Claiming(100000, 100000), kSize, 5s, 16 * MiB},
        // width x height x 4 is 2^32 + 327684: a small number in 32 bits.
        HostileFile{"wh4_overflows_32_bits_to_small", Claiming(65537, 16385), kSize, 5s, 16 * MiB},
        // width x height x 4 is exactly 2^32: 0 in 32 bits.
        HostileFile{"wh4_overflows_32_bits_to_zero", Claiming(32768, 32768), kSize, 5s, 16 * MiB},
        // width x height over 2^31: negative as a signed 32-bit number.
        HostileFile{"wh_overflows_signed_32_bits", Claiming(46341, 46341), kSize, 5s, 16 * MiB},
        // width x height x 4 is 2^64 + 166832: 166832 in 64 bits and in 32 bits.
        HostileFile{"wh4_overflows_64_bits_to_small", Claiming(0x8000B505u, 0x7FFF4AFCu), kSize, 5s, 16 * MiB},
        // width x height x 4 is 2^65 - 2^34 - 2^33 + 4: 4 in 32 bits.
        HostileFile{"wh4_overflows_64_bits", Claiming(0xFFFFFFFFu, 0x7FFFFFFFu), kSize, 5s, 16 * MiB},
        // Refused from its directory, before the file is read.
        HostileFile{"huge_dimensions_in_a_64_mib_file", PaddedTo(64 * MiB, Claiming(100000, 100000)), kSize, 5s,
                    16 * MiB},
        // libtiff itself refuses a height of 2^31 or more (its strip count overflows).
        HostileFile{"height_of_2_31", Claiming(16, 0x80000000u), kOpen, 5s, 16 * MiB},
        HostileFile{"largest_32_bit_dimensions", Claiming(0xFFFFFFFFu, 0xFFFFFFFFu), kOpen, 5s, 16 * MiB},

        // Strips and tiles near and past 2^31 bytes.
        HostileFile{"rows_per_strip_2_32_minus_1", RampWith({278, kLong, {0xFFFFFFFFu}}), kPicture, 5s, 16 * MiB},
        // An uncompressed strip needs only its own size of the bytes its count claims.
        HostileFile{"strip_byte_count_2_31_minus_1", RampWith({279, kLong, {0x7FFFFFFFu, 64, 64, 64}}), kPicture, 5s,
                    16 * MiB},
        HostileFile{"strip_byte_count_2_31", RampWith({279, kLong, {64, 0x80000000u, 64, 64}}), kPicture, 5s, 16 * MiB},
        // A count past the end of the file: that strip is not read.
        HostileFile{"strip_byte_count_2_32_minus_1", RampWith({279, kLong, {64, 64, 64, 0xFFFFFFFFu}}),
                    "picture 16x16, 12 rows as written", 5s, 16 * MiB},
        HostileFile{"packbits_ramp", PackBitsRamp({68, 68, 68, 68}), kPicture, 5s, 16 * MiB},
        HostileFile{"packbits_strip_byte_count_2_31_minus_1", PackBitsRamp({68, 0x7FFFFFFFu, 68, 68}),
                    "picture 16x16, 4 rows as written", 5s, 16 * MiB},
        HostileFile{"packbits_strip_byte_count_2_32_minus_1", PackBitsRamp({68, 68, 68, 0xFFFFFFFFu}),
                    "picture 16x16, 12 rows as written", 5s, 16 * MiB},
        HostileFile{"strip_offset_2_32_minus_16", RampWith({273, kLong, {0xFFFFFFF0u, 64, 128, 192}}),
                    "picture 16x16 white", 5s, 16 * MiB},
        // 16384 x 16368 x 8 bytes: one tile is 2^31 - 2^21 bytes.
        HostileFile{"tile_just_under_2_31_bytes", Tiled(16384, 16368), "picture 16x16 white", 5s, 16 * MiB},
        // 16384 x 16384 x 8 bytes: exactly 2^31.
        HostileFile{"tile_of_2_31_bytes", Tiled(16384, 16384), "picture 16x16 white", 5s, 16 * MiB},
        // 65536 x 65536 x 8 bytes: 2^35, 0 in 32 bits.
        HostileFile{"tile_of_2_35_bytes", Tiled(65536, 65536), "picture 16x16 white", 5s, 16 * MiB},

        // Directories that loop.
        HostileFile{"next_directory_is_itself", RampWith({278, kLong, {4}}, NextDirectory::Self), kPicture, 5s,
                    16 * MiB},
        HostileFile{"next_directory_in_the_header", RampWith({278, kLong, {4}}, NextDirectory::Header), kPicture, 5s,
                    16 * MiB},
        HostileFile{"sub_directory_is_itself", RampWith({330, kLong, {8}}), kPicture, 5s, 16 * MiB},
        HostileFile{"first_directory_is_the_header",
                    [](const TempFolder& f) {
                        auto bytes = Ramp().bytes;
                        bytes[4] = 0;  // first directory at offset 0
                        return Write(f, bytes);
                    },
                    kOpen, 5s, 16 * MiB},

        // Cut short in the header, the directory, the out-of-line values and the data.
        HostileFile{"zero_length", RampCut([](const TiffLayout&) { return 0; }), kOpen, 5s, 16 * MiB},
        HostileFile{"cut_in_the_byte_order", RampCut([](const TiffLayout&) { return 1; }), kOpen, 5s, 16 * MiB},
        HostileFile{"cut_in_the_directory_offset", RampCut([](const TiffLayout&) { return 6; }), kOpen, 5s, 16 * MiB},
        HostileFile{"cut_in_the_entry_count", RampCut([](const TiffLayout& l) { return l.directory + 1; }), kOpen,
                    5s, 16 * MiB},
        HostileFile{"cut_in_the_fourth_entry", RampCut([](const TiffLayout& l) { return l.directory + 2 + 12 * 3 + 5; }),
                    kOpen, 5s, 16 * MiB},
        HostileFile{"cut_in_the_next_directory_pointer", RampCut([](const TiffLayout& l) { return l.nextPointer + 2; }),
                    kOpen, 5s, 16 * MiB},
        HostileFile{"cut_in_the_strip_offsets", RampCut([](const TiffLayout& l) { return l.nextPointer + 4 + 6; }),
                    kOpen, 5s, 16 * MiB},
        HostileFile{"cut_before_the_data", RampCut([](const TiffLayout& l) { return l.data; }), "picture 16x16 white", 5s,
                    16 * MiB},
        HostileFile{"cut_in_the_third_strip", RampCut([](const TiffLayout& l) { return l.data + 128 + 20; }),
                    "picture 16x16, 8 rows as written", 5s, 16 * MiB},
        HostileFile{"cut_one_byte_short", RampCut([](const TiffLayout& l) { return l.bytes.size() - 1; }),
                    "picture 16x16, 12 rows as written", 5s, 16 * MiB},

        // Not a file at all, under a file's name.
        HostileFile{"folder_named_a_tif",
                    [](const TempFolder& f) {
                        fs::create_directory(f / "a.tif");
                        return f / "a.tif";
                    },
                    kOpen, 5s, 16 * MiB},
        // Opening must neither wait for a writer nor read from one.
        HostileFile{"named_pipe_named_a_tif",
                    [](const TempFolder& f) {
                        if (mkfifo((f / "a.tif").c_str(), 0600) != 0)
                            throw std::runtime_error("mkfifo failed");
                        return f / "a.tif";
                    },
                    kOpen, 5s, 16 * MiB},
        // An endless device: nothing may be read from it.
        HostileFile{"endless_device_named_a_tif", [](const TempFolder& f) { return Symlinked(f, "/dev/zero"); }, kOpen,
                    5s, 16 * MiB},
        HostileFile{"socket_named_a_tif",
                    [](const TempFolder& f) {
                        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                        sockaddr_un address{};
                        address.sun_family = AF_UNIX;
                        std::strncpy(address.sun_path, (f / "a.tif").c_str(), sizeof address.sun_path - 1);
                        const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
                        close(fd);
                        if (bound != 0)
                            throw std::runtime_error("bind failed");
                        return f / "a.tif";
                    },
                    kOpen, 5s, 16 * MiB},
        HostileFile{"symlink_to_itself", [](const TempFolder& f) { return Symlinked(f, f / "a.tif"); }, kOpen, 5s,
                    16 * MiB},
        HostileFile{"symlinks_in_a_circle",
                    [](const TempFolder& f) {
                        fs::create_symlink(f / "a.tif", f / "b.tif");
                        return Symlinked(f, f / "b.tif");
                    },
                    kOpen, 5s, 16 * MiB},
        HostileFile{"symlink_to_nowhere", [](const TempFolder& f) { return Symlinked(f, f / "gone.tif"); }, kOpen, 5s,
                    16 * MiB},

        // Changed between the folder listing and the loading.
        HostileFile{"deleted_after_listing", ChangedAfterListing([](const fs::path& p) { fs::remove(p); }), kOpen, 5s,
                    16 * MiB},
        HostileFile{"emptied_after_listing", ChangedAfterListing([](const fs::path& p) { fs::resize_file(p, 0); }),
                    kOpen, 5s, 16 * MiB},
        HostileFile{"cut_in_half_after_listing",
                    ChangedAfterListing([](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 128); }),
                    "picture 16x16, 8 rows as written", 5s, 16 * MiB},
        HostileFile{"replaced_by_a_folder_after_listing",
                    ChangedAfterListing([](const fs::path& p) {
                        fs::remove(p);
                        fs::create_directory(p);
                    }),
                    kOpen, 5s, 16 * MiB}),
    [](const ::testing::TestParamInfo<HostileFile>& info) { return info.param.name; });

// Another program rewrites and truncates the file over and over while it is loaded:
// every load ends with the picture, a part of it or the open message, never with a
// crash (the file is read, not mapped, so a shrinking file cannot raise SIGBUS).
TEST(HostileFilesWhileChanging, FileRewrittenDuringLoadsNeverCrashes)
{
    TempFolder folder;
    const std::vector<std::uint8_t> whole = BuildTiff(GreyFields(256, 256, 16), GreyRampData(256, 256)).bytes;
    const fs::path path = folder / "a.tif";
    WriteFileBytes(path, whole);
    const BoundedOutcome outcome = RunBounded(
        [&] {
            std::atomic<bool> stop{false};
            std::thread writer([&] {
                for (std::size_t round = 0; !stop; ++round) {
                    FILE* file = std::fopen(path.c_str(), "r+");
                    if (!file)
                        continue;
                    // Shrink to a varying length, then grow back with the whole file.
                    if (ftruncate(fileno(file), off_t(round * 997 % whole.size())) == 0)
                        std::fwrite(whole.data(), 1, whole.size(), file);
                    std::fclose(file);
                }
            });
            std::map<std::string, int> seen;
            for (int i = 0; i < 300; ++i) {
                const std::string result = LoadAndDescribe(path);
                seen[result.rfind("picture 256x256", 0) == 0 ? "picture" : result]++;
            }
            stop = true;
            writer.join();
            std::string report;
            for (const auto& [result, count] : seen)
                if (result != "picture" && result != "message: Unable to open file '" + path.string() + "'")
                    report += result + "; ";
            return report;
        },
        60s);
    ASSERT_TRUE(outcome.Returned()) << outcome.Describe();
    EXPECT_EQ(outcome.report, "") << "results other than a picture or the open message";
    // AddressSanitizer keeps up to 256 MiB of freed blocks in quarantine.
    EXPECT_LE(outcome.peakGrowthBytes, (KORVADEL_ASAN ? 320 : 64) * MiB) << outcome.Describe();
}

}  // namespace
