// Writes the seed corpus for tiff_loader_fuzz into the folder given as argument:
// every image of the tests' catalogue, a multi-page file, hand-made grey files
// (whole, truncated, huge claimed size), a BigTIFF, and hostile files of the
// reliability tests (looping directories, overflowing sizes, huge tiles, PackBits).
#include "HandMadeTiff.h"
#include "TestFiles.h"
#include "TiffFixtures.h"
#include "TiffLoader.h"
#include "TiffSamples.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The catalogue holds legacy Deflate on purpose; libtiff would warn about it. A
    // failed write still throws.
    SilenceTiffMessages();
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const auto samples = TiffSamples();
    for (const TiffSample& sample : samples)
        WriteTiff(folder / (sample.name + ".tif"), sample.image);
    WriteTiff(folder / "multi_page.tif", {samples[0].image, samples[1].image});
    WriteTiff(folder / "bigtiff.tif", samples[0].image, true);

    std::vector<std::uint8_t> grey(16 * 16);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = std::uint8_t(i * 7);
    WriteFileBytes(folder / "hand_made.tif", HandMadeGreyTiff(16, 16, 4, grey));
    auto truncated = HandMadeGreyTiff(16, 16, 4, grey);
    truncated.resize(truncated.size() - 100);
    WriteFileBytes(folder / "truncated.tif", truncated);
    WriteFileBytes(folder / "huge.tif", HandMadeGreyTiff(100000, 100000, 100000, std::vector<std::uint8_t>(16, 7)));

    const auto ramp = [](std::vector<TiffField> changes, NextDirectory next = NextDirectory::None) {
        auto fields = GreyFields(16, 16, 4);
        for (auto& change : changes)
            SetField(fields, change);
        return BuildTiff(fields, GreyRampData(16, 16), next).bytes;
    };
    WriteFileBytes(folder / "loop_self.tif", ramp({}, NextDirectory::Self));
    WriteFileBytes(folder / "sub_directory_self.tif", ramp({{330, kLong, {8}}}));
    WriteFileBytes(folder / "wh4_overflow.tif", ramp({{256, kLong, {0x8000B505u}}, {257, kLong, {0x7FFF4AFCu}}}));
    WriteFileBytes(folder / "strip_count_2_31.tif", ramp({{279, kLong, {64, 0x80000000u, 64, 64}}}));
    WriteFileBytes(folder / "packbits.tif", ramp({{259, kShort, {32773}}}));
    WriteFileBytes(folder / "tiled_2_31.tif",
                   BuildTiff({{256, kLong, {16}}, {257, kLong, {16}}, {258, kShort, {16, 16, 16, 16}},
                              {259, kShort, {1}}, {262, kShort, {2}}, {277, kShort, {4}}, {322, kLong, {16384}},
                              {323, kLong, {16384}}, {324, kLong, {0}, true}, {325, kLong, {64}}, {338, kShort, {2}}},
                             std::vector<std::uint8_t>(64, 0x55))
                       .bytes);
    std::printf("%zu seed files in %s\n", samples.size() + 11, folder.c_str());
    return 0;
}
