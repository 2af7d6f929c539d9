// libFuzzer target: the real loader on a TIFF file held in memory.
#include "Exception.h"
#include "LoadTiffBitmapFromMemory.h"
#include "TiffLoader.h"

#include <cstdint>
#include <cstdlib>

// Silenced as at program start: libtiff's default handlers would print every complaint
// about a damaged input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceTiffMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Tighter than the program's limits, so that a claimed size the program would
    // accept cannot eat the fuzzer's memory or time; the code paths are the same.
    static const ImageLimits limits{64u << 20, 64u << 20, 64u << 20};
    TBitmap bitmap;
    try {
        LoadTiffBitmapFromMemory(data, size, "fuzz.tif", bitmap, limits);
    } catch (const Exception&) {
        return 0;  // refused with one of the two messages: fine
    }
    // A loaded bitmap always has pixels and stays within the limit.
    if (bitmap.Empty() || bitmap.ByteSize() > limits.maxBitmapBytes)
        std::abort();
    return 0;
}
