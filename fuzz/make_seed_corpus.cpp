// Writes the seed corpus for tiff_loader_fuzz into the folder given as argument:
// every image of the tests' catalogue, a multi-page file, hand-made grey files
// (whole, truncated, huge claimed size) and a BigTIFF.
#include "TiffFixtures.h"
#include "TiffSamples.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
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
    std::printf("%zu seed files in %s\n", samples.size() + 5, folder.c_str());
    return 0;
}
