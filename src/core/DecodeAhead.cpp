/*
 * Keeps at most one decode in reserve. StartAfter launches it and Take either hands its bitmap
 * over or drops it. result_ and started_ are set and cleared together, while abandoned_ remembers
 * a decode dropped while it was running, so that WaitForAbandoned can wait for its memory. The
 * work shares ownership of its Result and captures nothing else of this object but a copy of the
 * decoder, so it may outlive the object.
 */
#include "DecodeAhead.h"

#include "PrintRunWindow.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kReleaseOffThreadPixels = 16'000'000;

}  // namespace

void ReleaseBitmap(WorkRunner& runner, TBitmap& bitmap)
{
    // Multiplied in 64 bits. Moving the bitmap into a local makes its destructor, and so the
    // release, run inside the work.
    if (std::uint64_t(bitmap.Width()) * bitmap.Height() >= kReleaseOffThreadPixels)
        runner.Run([&] { TBitmap released = std::move(bitmap); }, WhileWorking::HoldUserInput);
    else
        bitmap = TBitmap();
}

void DecodeAhead::StartAfter(PrintRunChoices& list, int index, int count) noexcept
{
    try {
        const int end = std::min(count, list.EntryCount());
        for (int next = index + 1; next < end; ++next) {
            if (!list.Checked(next))
                continue;
            // The earlier decode is let go only once there is a new entry to decode.
            Abandon();
            auto result = std::make_shared<Result>();
            result->index = next;
            result->fileName = list.Entry(next);
            // The work keeps the result: abandoned, it is given back on the work's thread.
            started_ = runner_.Start([result, decode = decode_] {
                result->before = IdentityOf(result->fileName);
                // Its memory probe sees the current page's bitmap in use: both must fit.
                decode(result->fileName, result->bitmap);
                result->after = IdentityOf(result->fileName);
                // Not reached when the decode throws, so Take then refuses the bitmap.
                result->decoded = true;
            });
            // Set only after Start has succeeded: Take dereferences started_ whenever result_ is
            // there.
            result_ = std::move(result);
            return;
        }
    } catch (...) {
        result_.reset();
        started_.reset();
    }
}

bool DecodeAhead::Take(int index, const std::string& fileName, TBitmap& bitmap)
{
    if (!result_)
        return false;
    if (result_->index != index || result_->fileName != fileName) {
        Abandon();
        return false;
    }
    runner_.Wait(*started_, WhileWorking::HoldUserInput);
    const std::shared_ptr<Result> result = std::move(result_);
    started_.reset();
    // Three looks at the file must agree: before the decode, after it and now. The test of before
    // is needed because two empty identities would compare equal.
    const bool sameFile = result->decoded && result->before && result->before == result->after &&
                          IdentityOf(fileName) == result->before;
    if (sameFile)
        bitmap = std::move(result->bitmap);
    else
        ReleaseBitmap(runner_, result->bitmap);  // before the file is decoded anew
    return sameFile;
}

void DecodeAhead::Abandon() noexcept
{
    if (!result_)
        return;
    // The running work still writes to the bitmap, so it must not be released here; the work's own
    // reference frees it at the end. Only the latest such decode is remembered.
    if (started_ && !started_->Done())
        abandoned_ = started_;
    else
        try {
            ReleaseBitmap(runner_, result_->bitmap);
        } catch (...) {
        }
    result_.reset();
    started_.reset();
}

bool DecodeAhead::WaitForAbandoned()
{
    // Moved out, so that one abandoned decode is waited for once at most.
    const std::shared_ptr<StartedWork> abandoned = std::move(abandoned_);
    if (!abandoned || abandoned->Done())
        return false;
    runner_.Wait(*abandoned, WhileWorking::HoldUserInput);
    return true;
}
