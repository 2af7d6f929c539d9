#pragma once
// The next checked file of a print run made ahead on a thread of its own while the
// current page is handed over: decoded, and drawn too when the printer object can
// prepare a document for it.
#include "Bitmap.h"
#include "PageChoices.h"
#include "ReleaseBitmap.h"
#include "FileIdentity.h"
#include "Printer.h"
#include "TiffDecode.h"
#include "WorkRunner.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class PrintRunChoices;

// One decode ahead at a time. Its bitmap is used only for the entry it was made for:
// the same position and path, and the same file there (device, inode, size,
// modification and change time as they were while it was read). A failure of it is
// never reported: the file is then decoded anew at its turn, as if nothing had been
// done ahead, so that any error comes when and as it would have. Its decode reserves
// memory as every decode does, while the current page's bitmap is still held: a file
// that fits only once that bitmap is given back is decoded at its turn. One no longer
// wanted is given up: it stops at its next piece, nobody waiting for it. What is made
// ahead and used goes out as the page made at its turn would, byte for byte.
//
// Given a printer object that prepares documents, the decoded bitmap is drawn ahead
// as well, on the same thread, into a document prepared for the printer and the page
// choices as they are when the decode ahead starts; the bitmap is given back as soon
// as its page is drawn. A drawing that fails is dropped with its document and the
// bitmap kept, so that the page is drawn at its turn and fails there, if at all.
class PageAhead {
public:
    PageAhead(WorkRunner& runner, TiffDecode decode) : runner_(runner), decode_(std::move(decode)) {}
    ~PageAhead() { Abandon(); }
    PageAhead(const PageAhead&) = delete;
    PageAhead& operator=(const PageAhead&) = delete;

    // Starts decoding the first checked entry after `index`, below `count` and within
    // the list as it is now; with printer (on the window's thread, its current printer
    // the one the page would go to now), drawing it too. Nothing of the window's list
    // errors or the printer's reaches the run from here, and a decode or drawing that
    // cannot be started is simply not made.
    void StartAfter(PrintRunChoices& list, int index, int count, Printer* printer = nullptr) noexcept;

    // What was made ahead for the entry at index holding fileName, while that file is
    // unchanged: the page drawn into `drawn`, with the choices it was drawn with in
    // `drawnFor` (bitmap then stays empty), or else the decoded bitmap moved into
    // bitmap. False when there is neither: the caller decodes the file itself. Waits,
    // with the user's input held, only for work on this very entry. A decode ahead is
    // over afterwards.
    bool Take(int index, const std::string& fileName, TBitmap& bitmap, std::unique_ptr<PreparedDocument>& drawn,
              PageChoices& drawnFor);

    // Gives up a decode or drawing still running: it stops at its next piece (see
    // GiveUp.h), and what it made is dropped. Its page's file goes at once.
    void Abandon() noexcept;
    // Abandons what runs ahead now and starts nothing more: the run was stopped. Safe
    // to call from an event handled while StartAfter or Take waits.
    void GiveUp() noexcept;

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
        // The document the page is drawn into, owned here so that a drawing no longer
        // wanted needs nothing else; kept only once the page is in it.
        std::unique_ptr<PreparedDocument> page;
        PageChoices choices;  // the page is drawn with
        bool drawn = false;
        std::atomic<bool> dropped{false};  // not wanted any more: not drawn
        std::function<void()> discard;     // removes the page's file; set before the work starts
    };

    WorkRunner& runner_;
    TiffDecode decode_;
    std::shared_ptr<Result> result_;
    std::shared_ptr<StartedWork> started_;
    std::shared_ptr<StartedWork> abandoned_;
    bool givenUp_ = false;  // the run was stopped: nothing more is started
};
