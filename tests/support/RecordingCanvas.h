#pragma once
// A page canvas that records every drawing into a document instead of drawing it: the
// canvas of the fake printer's open document and of the documents it prepares.
#include "Bitmap.h"
#include "Printer.h"
#include "Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct FakeDrawing {
    enum Kind { Stretched, Unscaled } kind;
    Rect dest;
    std::uint32_t width, height;
    std::uint32_t firstPixel;
    std::thread::id thread;  // where it was drawn
};

struct FakeDocument {
    std::string printer;
    std::vector<FakeDrawing> drawings;
};

// Records into document, running onDraw (when set) inside every drawing call first;
// both are its owner's and read at each call.
class RecordingCanvas final : public PageCanvas {
public:
    RecordingCanvas(FakeDocument& document, const std::function<void()>& onDraw)
        : document_(document), onDraw_(onDraw)
    {
    }
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    void DrawScaled(const Rect& dest, const TBitmap& bitmap) override { Record(FakeDrawing::Stretched, dest, bitmap); }
    void CopyUnscaled(const Rect& dest, const TBitmap& bitmap, const Rect&) override
    {
        Record(FakeDrawing::Unscaled, dest, bitmap);
    }

private:
    void Record(FakeDrawing::Kind kind, const Rect& dest, const TBitmap& bitmap)
    {
        if (onDraw_)
            onDraw_();
        document_.drawings.push_back(
            {kind, dest, bitmap.Width(), bitmap.Height(), bitmap.Pixels()[0], std::this_thread::get_id()});
    }

    FakeDocument& document_;
    const std::function<void()>& onDraw_;
};
