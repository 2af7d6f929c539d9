#pragma once
// The next checked file of a print run, decoded on a thread of its own while the
// current page is handed over.
#include "Bitmap.h"
#include "FileIdentity.h"
#include "WorkRunner.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PrintRunChoices;

// Decodes a TIFF file into a bitmap, as LoadTiffBitmap does.
using TiffDecode = std::function<void(const std::string& fileName, TBitmap& bitmap)>;

// Gives a bitmap's memory back; a large one off the window's thread, as unmapping
// hundreds of megabytes takes a while.
void ReleaseBitmap(WorkRunner& runner, TBitmap& bitmap);

// One decode ahead at a time. Its bitmap is used only for the entry it was made for:
// the same position and path, and the same file there (device, inode, size and
// modification time as they were while it was read). A failure of it is never
// reported: the file is then decoded anew at its turn, as if nothing had been done
// ahead. One no longer wanted is left to finish on its own, nobody waiting for it.
class DecodeAhead {
public:
    DecodeAhead(WorkRunner& runner, TiffDecode decode) : runner_(runner), decode_(std::move(decode)) {}
    ~DecodeAhead() { Abandon(); }
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Starts decoding the first checked entry after `index`, below `count` and within
    // the list as it is now. Nothing of the window's list errors reaches the run from
    // here, and a decode that cannot be started is simply not made.
    void StartAfter(PrintRunChoices& list, int index, int count) noexcept;

    // The bitmap decoded ahead for the entry at index holding fileName, moved into
    // bitmap; false when there is none: the caller decodes the file itself. Waits, with
    // the user's input held, only for a decode of this very entry. A decode ahead is
    // over afterwards.
    bool Take(int index, const std::string& fileName, TBitmap& bitmap);

    // Leaves a decode still running to finish on its own; what it made is dropped.
    void Abandon() noexcept;

    // Waits, with the user's input held, for a decode ahead that was abandoned while it
    // ran and is not done yet; false when there is none. Its memory is free afterwards.
    bool WaitForAbandoned();

private:
    struct Result {
        int index = -1;
        std::string fileName;
        TBitmap bitmap;
        bool decoded = false;
        std::optional<FileIdentity> before, after;  // the file as the decode began and ended
    };

    WorkRunner& runner_;
    TiffDecode decode_;
    std::shared_ptr<Result> result_;
    std::shared_ptr<StartedWork> started_;
    std::shared_ptr<StartedWork> abandoned_;
};
