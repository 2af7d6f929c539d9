/*
 * Empties a bitmap, handing one of 16 million pixels or more to the runner to be freed there.
 */
#include "ReleaseBitmap.h"

namespace {

constexpr std::uint64_t kReleaseOffThreadPixels = 16'000'000;

}  // namespace

void ReleaseBitmap(WorkRunner& runner, TBitmap& bitmap)
{
    if (std::uint64_t(bitmap.Width()) * bitmap.Height() >= kReleaseOffThreadPixels)
        runner.Run([&] { TBitmap released = std::move(bitmap); }, WhileWorking::HoldUserInput);
    else
        bitmap = TBitmap();
}
