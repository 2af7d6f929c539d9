#include "PageAhead.h"

#include "GiveUp.h"

#include "PagePlacement.h"
#include "PrintRunWindow.h"
#include "WorkThreads.h"

#include <algorithm>

void PageAhead::StartAfter(PrintRunChoices& list, int index, int count, Printer* printer) noexcept
{
    if (givenUp_)
        return;
    try {
        const int end = std::min(count, list.EntryCount());
        for (int next = index + 1; next < end; ++next) {
            if (!list.Checked(next))
                continue;
            Abandon();
            auto result = std::make_shared<Result>();
            result->index = next;
            result->fileName = list.Entry(next);
            if (printer) {
                try {
                    result->choices = ReadPageChoices(list);
                    result->page = printer->PrepareDocument();
                    if (result->page)
                        result->discard = result->page->Discarder();
                } catch (...) {
                    result->page.reset();  // decoded ahead only
                }
            }
            // Preparing the document may have let the window handle a stop.
            if (givenUp_) {
                result->page.reset();
                return;
            }
            // The work keeps the result: abandoned, it is given back on the work's thread.
            started_ = runner_.Start([result, decode = decode_] {
                // Given up, it stops between pieces of its decode and of its drawing,
                // and opens no file once given up before it began.
                const GiveUpScope giveUp(&result->dropped);
                if (result->dropped) {
                    result->page.reset();
                    return;
                }
                result->before = IdentityOf(result->fileName);
                // Its memory probe sees the current page's bitmap in use: both must fit.
                try {
                    decode(result->fileName, result->bitmap);
                } catch (...) {
                    result->page.reset();
                    throw;
                }
                result->after = IdentityOf(result->fileName);
                result->decoded = true;
                if (!result->page)
                    return;
                if (result->dropped) {
                    result->page.reset();
                    return;
                }
                // The packing memory is reserved on the process's account while it
                // packs, as for the page at its turn.
                try {
                    // With the figures the document was prepared with, not the printer object's.
                    PreparedDocument& page = *result->page;
                    PutOnPage(page.Canvas(), result->bitmap, result->choices.layout, page.PageWidth(),
                              page.PageHeight());
                } catch (...) {
                    result->page.reset();  // the bitmap is drawn at its turn
                    return;
                }
                result->drawn = true;
                result->bitmap = TBitmap();  // the page holds all of it now
            });
            result_ = std::move(result);
            return;
        }
    } catch (...) {
        result_.reset();
        started_.reset();
    }
}

bool PageAhead::Take(int index, const std::string& fileName, TBitmap& bitmap,
                       std::unique_ptr<PreparedDocument>& drawn, PageChoices& drawnFor)
{
    if (!result_)
        return false;
    if (result_->index != index || result_->fileName != fileName) {
        Abandon();
        return false;
    }
    // Kept here: a stop handled while it is waited for gives it up.
    const std::shared_ptr<StartedWork> started = started_;
    runner_.Wait(*started, WhileWorking::HoldUserInput);
    // Given up meanwhile (a stop handled while it was waited for).
    if (!result_)
        return false;
    const std::shared_ptr<Result> result = std::move(result_);
    started_.reset();
    const bool sameFile = result->decoded && result->before && result->before == result->after &&
                          IdentityOf(fileName) == result->before;
    if (sameFile && result->drawn) {
        drawn = std::move(result->page);
        drawnFor = result->choices;
    } else if (sameFile) {
        bitmap = std::move(result->bitmap);
    } else {
        result->page.reset();
        ReleaseBitmap(runner_, result->bitmap);  // before the file is decoded anew
    }
    return sameFile;
}

void PageAhead::GiveUp() noexcept
{
    givenUp_ = true;
    Abandon();
}

void PageAhead::Abandon() noexcept
{
    if (!result_)
        return;
    result_->dropped = true;
    if (started_ && !started_->Done()) {
        // Still at work: its page's file goes now, the rest when the work ends.
        if (result_->discard) {
            try {
                result_->discard();
            } catch (...) {
            }
        }
        abandoned_ = started_;
    } else {
        result_->page.reset();
        try {
            ReleaseBitmap(runner_, result_->bitmap);
        } catch (...) {
        }
    }
    result_.reset();
    started_.reset();
}

bool PageAhead::WaitForAbandoned()
{
    const std::shared_ptr<StartedWork> abandoned = std::move(abandoned_);
    if (!abandoned || abandoned->Done())
        return false;
    runner_.Wait(*abandoned, WhileWorking::HoldUserInput);
    return true;
}
