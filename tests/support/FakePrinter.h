#pragma once
// A printer object for tests of the run and the settings: it keeps the index rules
// of the real one and records every document instead of sending it.
#include "Exception.h"
#include "Printer.h"
#include "RecordingCanvas.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakePrinter : public Printer {
public:
    std::vector<std::string> names{"Alpha", "Beta", "Gamma"};
    int defaultIndex = 1;   // -1: no default printer (the first listed stands in)
    int pageWidth = 4760, pageHeight = 6814;
    std::vector<FakeDocument> sent;
    int aborted = 0;
    std::function<void()> onDraw;     // runs inside every drawing call
    std::function<void()> onEndDoc;   // runs before a document is sent
    // Documents are prepared ahead unless this is false (a printer object that cannot).
    bool preparesDocuments = true;
    // Runs inside every drawing into a prepared document, on the drawing thread; taken
    // into the document as it is prepared.
    std::function<void()> onDrawAhead;
    int prepared = 0;         // documents prepared
    int preparedOpened = 0;   // of them opened as drawn
    int defaultSelections = 0;  // SetPrinterIndex(-1) calls
    // Whether a document sent counts as a job with an id (its number in sent, from 1),
    // as a print system's would; without, a run's ledger records no job.
    bool givesJobIds = false;
    // Prepared documents given up through their Discarder (from any thread).
    mutable std::atomic<int> discarded{0};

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
        if (index == -1) {
            ++defaultSelections;
            return SelectDefault();
        }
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
    int LastJobId() const override { return givesJobIds ? static_cast<int>(sent.size()) : 0; }
    PageCanvas& Canvas() override { return canvas_; }

    // A document prepared here records its drawings as the open one does, with what it
    // was prepared for; it never calls back into the printer object.
    std::unique_ptr<PreparedDocument> PrepareDocument() override
    {
        if (!preparesDocuments)
            return nullptr;
        ++prepared;
        return std::make_unique<Prepared>(this, FakeDocument{names.at(static_cast<std::size_t>(PrinterIndex())), {}},
                                          pageWidth, pageHeight, onDrawAhead);
    }
    // Opened only for the printer and page figures it was prepared for.
    bool BeginPrepared(std::unique_ptr<PreparedDocument> document) override
    {
        if (printing_)
            throw Exception("Druckvorgang läuft");
        auto* const prepared = dynamic_cast<Prepared*>(document.get());
        if (!prepared || prepared->owner != this ||
            prepared->document.printer != names.at(static_cast<std::size_t>(PrinterIndex())) ||
            prepared->width != pageWidth || prepared->height != pageHeight)
            return false;
        open_ = std::move(prepared->document);
        printing_ = true;
        ++preparedOpened;
        return true;
    }

private:
    class Prepared final : public PreparedDocument {
    public:
        Prepared(const FakePrinter* owner, FakeDocument document, int width, int height, std::function<void()> onDraw)
            : owner(owner), document(std::move(document)), width(width), height(height), onDraw_(std::move(onDraw))
        {
        }
        int PageWidth() const override { return width; }
        int PageHeight() const override { return height; }
        PageCanvas& Canvas() override { return canvas_; }
        std::function<void()> Discarder() const override
        {
            return [printer = owner] { ++printer->discarded; };
        }

        const FakePrinter* owner;
        FakeDocument document;
        int width, height;

    private:
        std::function<void()> onDraw_;
        RecordingCanvas canvas_{document, onDraw_};
    };

    void SelectDefault()
    {
        if (defaultIndex < 0 && names.empty())
            throw Exception("Zur Zeit ist kein Standard-Drucker gewählt");
        current_ = defaultIndex < 0 ? 0 : defaultIndex;
    }

    int current_ = -1;
    bool printing_ = false;
    FakeDocument open_;
    RecordingCanvas canvas_{open_, onDraw};
};
