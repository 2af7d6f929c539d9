// In-process figures: the byte swap against memcpy, and LoadTiffBitmap against the
// floor, a plain TIFFReadRGBAImage into a malloc'ed raster, and against the same floor
// into memory of the kind the bitmap uses (huge pages), which leaves only our own
// overhead in the ratio. Inputs: the files given on the command line after the
// benchmark's own flags.
#include "Bitmap.h"
#include "LargeBlock.h"
#include "TiffLoader.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 4960, kHeight = 7016;  // A4 at 600 dpi

void BM_SwapRedBlue(benchmark::State& state)
{
    TBitmap bitmap;
    bitmap.SetSize(kWidth, kHeight);
    for (auto _ : state) {
        SwapRedBlue(kWidth, kHeight, bitmap.Pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bitmap.ByteSize()));
}

void BM_Memcpy(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(kWidth) * kHeight * 4;
    std::unique_ptr<char[]> from(new char[bytes]), to(new char[bytes]);
    std::memset(from.get(), 1, bytes);
    std::memset(to.get(), 2, bytes);
    for (auto _ : state) {
        std::memcpy(to.get(), from.get(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}

void BM_Load(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        TBitmap bitmap;
        LoadTiffBitmap(path, bitmap);
        benchmark::DoNotOptimize(bitmap.Pixels());
    }
}

// The floor: libtiff's own file access and RGBA conversion into a raster that is
// malloc'ed or, with hugePages, memory of the kind the bitmap uses.
void BM_Floor(benchmark::State& state, const std::string& path, bool hugePages)
{
    for (auto _ : state) {
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        std::uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        const std::size_t bytes = std::size_t(w) * h * 4;
        LargeBlock large(hugePages ? bytes : 0);
        void* raster = hugePages ? large.Data() : std::malloc(bytes);
        TIFFReadRGBAImage(tif, w, h, static_cast<std::uint32_t*>(raster), 0);
        TIFFClose(tif);
        benchmark::DoNotOptimize(raster);
        if (!hugePages)
            std::free(raster);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    SilenceTiffMessages();
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("swap/SwapRedBlue", BM_SwapRedBlue)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("swap/memcpy", BM_Memcpy)->Unit(benchmark::kMillisecond);
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        const std::string name = path.substr(path.find_last_of('/') + 1);
        // Side by side: each file's floor runs right before our loader.
        benchmark::RegisterBenchmark(("floor/" + name).c_str(), BM_Floor, path, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("load/" + name).c_str(), BM_Load, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("floor-huge/" + name).c_str(), BM_Floor, path, true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
