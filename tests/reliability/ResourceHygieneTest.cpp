// A long batch gives back what it took: after 200 files printed in one run, the open
// file descriptors and the resident memory are back at their level before the run.
#include "Bounded.h"
#include "CupsPrinter.h"
#include "InPlaceTestRunner.h"
#include "JobTempFolder.h"
#include "PrivateCups.h"
#include "ListWindow.h"
#include "TestFiles.h"
#include "TiffFixtures.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <iostream>

#if KORVADEL_ASAN
// From the sanitizer runtime (GCC installs no header declaring it): heap bytes in use.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t MiB = 1 << 20;

struct Usage {
    int descriptors;
    std::int64_t resident;
    std::int64_t heap;  // bytes allocated and not freed (AddressSanitizer's count), else 0
};

Usage Measure()
{
    malloc_trim(0);  // freed heap memory goes back to the system, as it would over time
    Usage usage{OpenDescriptors(), std::int64_t(ResidentBytes()), 0};
#if KORVADEL_ASAN
    usage.heap = std::int64_t(__sanitizer_get_current_allocated_bytes());
#endif
    return usage;
}

TEST(ResourceHygiene, TwoHundredFilesLeaveDescriptorsAndMemoryAsTheyWere)
{
    TempFolder folder;
    PrivateCups cups;
    const JobTempFolder temp(folder.Path());
    cups.AddQueue("Office-A4", PrivateCups::Model::A4300dpi);
    cups.SetDefault("Office-A4");

    // 200 files of 400 x 300: a bitmap of 480 kB each, so that keeping one per file
    // would show as 96 MB.
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) {
        std::vector<std::uint32_t> pixels(400 * 300);
        for (std::size_t p = 0; p < pixels.size(); ++p)
            pixels[p] = 0xFF000000u | std::uint32_t(i * 0x010203 + p % 400 * 0x000100 + p / 400);
        const fs::path path = folder / ("scan" + std::to_string(i) + ".tif");
        WriteRgbTiff(path, 400, 300, pixels, COMPRESSION_LZW);
        files.push_back(path.string());
    }

    InPlaceTestRunner inPlace;
    CupsPrinter printer(inPlace);
    ListWindow window;
    window.printerLine = "Office-A4";
    // A first short run loads what stays loaded: Qt's print support, libcups.
    window.SetFiles({files.begin(), files.begin() + 5});
    ASSERT_EQ(RunError(window, printer), std::nullopt);

    // A sent document's blocks are let go on a thread of their own, a moment later.
    const auto settled = [&] {
        temp.FilesClosedSoon();
        return Measure();
    };
    const Usage before = settled();
    window.SetFiles(files);
    ASSERT_EQ(RunError(window, printer), std::nullopt);
    const Usage after = settled();

    std::cout << "[ figures  ] descriptors " << before.descriptors << " -> " << after.descriptors << ", resident "
              << before.resident / 1024 << " -> " << after.resident / 1024 << " KiB";
    if (KORVADEL_ASAN)
        std::cout << ", heap in use " << before.heap / 1024 << " -> " << after.heap / 1024 << " KiB";
    std::cout << std::endl;
    RecordProperty("descriptors_before", before.descriptors);
    RecordProperty("descriptors_after", after.descriptors);
    RecordProperty("resident_kib_before", int(before.resident / 1024));
    RecordProperty("resident_kib_after", int(after.resident / 1024));

    EXPECT_LE(after.descriptors, before.descriptors + 2);
    if (KORVADEL_ASAN) {
        // Its allocator holds freed blocks back for a while: count the heap in use.
        EXPECT_LT(after.heap - before.heap, 16 * MiB);
    } else {
        EXPECT_LT(after.resident - before.resident, 24 * MiB);
    }
    EXPECT_EQ(cups.Jobs().size(), 205u);
    EXPECT_TRUE(fs::is_empty(folder / "tmp"));
}

}  // namespace
