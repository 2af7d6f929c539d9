#pragma once
// A printer object for tests of the run and the settings: it keeps the index rules
// of the real one and records every document instead of sending it.
#include "Exception.h"
#include "Printer.h"

#include <functional>
#include <string>
#include <vector>

struct FakeDrawing {
    enum Kind { Stretched, Unscaled } kind;
    Rect dest;
    std::uint32_t width, height;
    std::uint32_t firstPixel;
};

struct FakeDocument {
    std::string printer;
    std::vector<FakeDrawing> drawings;
};

class FakePrinter : public Printer, private PageCanvas {
public:
    std::vector<std::string> names{"Alpha", "Beta", "Gamma"};
    int defaultIndex = 1;   // -1: no default printer
    int pageWidth = 4760, pageHeight = 6814;
    std::vector<FakeDocument> sent;
    int aborted = 0;
    std::function<void()> onDraw;     // runs inside every drawing call
    std::function<void()> onEndDoc;   // runs before a document is sent

    const std::vector<std::string>& Printers() override { return names; }
    int PrinterIndex() override
    {
        if (current_ < 0)
            SelectDefault();
        return current_;
    }
    void SetPrinterIndex(int index) override
    {
        if (printing_)
            throw Exception("Druckvorgang läuft");
        if (index == -1)
            return SelectDefault();
        if (index < 0 || index >= static_cast<int>(names.size()))
            throw Exception("Druckerindex außerhalb des zulässigen Bereichs");
        current_ = index;
    }
    int PageWidth() override { PrinterIndex(); return pageWidth; }
    int PageHeight() override { PrinterIndex(); return pageHeight; }
    bool Printing() const override { return printing_; }
    void BeginDoc() override
    {
        if (printing_)
            throw Exception("Druckvorgang läuft");
        open_ = FakeDocument{names.at(static_cast<std::size_t>(PrinterIndex())), {}};
        printing_ = true;
    }
    // As the real printer object: Printing() holds while the document is handed over,
    // and the document is gone on every path out of EndDoc, a failed hand-over too.
    void EndDoc() override
    {
        struct Closed {
            bool& printing;
            ~Closed() { printing = false; }
        } closed{printing_};
        if (onEndDoc)
            onEndDoc();
        sent.push_back(open_);
    }
    void Abort() override
    {
        printing_ = false;
        ++aborted;
    }
    PageCanvas& Canvas() override { return *this; }

private:
    void SelectDefault()
    {
        if (defaultIndex < 0)
            throw Exception("Zur Zeit ist kein Standard-Drucker gewählt");
        current_ = defaultIndex;
    }
    void Record(FakeDrawing::Kind kind, const Rect& dest, const TBitmap& bitmap)
    {
        if (onDraw)
            onDraw();
        open_.drawings.push_back({kind, dest, bitmap.Width(), bitmap.Height(), bitmap.Pixels()[0]});
    }
    void DrawScaled(const Rect& dest, const TBitmap& bitmap) override { Record(FakeDrawing::Stretched, dest, bitmap); }
    void CopyUnscaled(const Rect& dest, const TBitmap& bitmap, const Rect&) override { Record(FakeDrawing::Unscaled, dest, bitmap); }

    int current_ = -1;
    bool printing_ = false;
    FakeDocument open_;
};
