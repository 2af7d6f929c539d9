#pragma once
// A printer object that hands every call on to another one: the base of the tests' and
// the benchmark's printers that watch or change a few calls of the real one.
#include "Printer.h"

#include <memory>
#include <string>
#include <vector>

// EndDocWhenRoom stays the base's, which calls EndDoc: a printer that watches EndDoc sees
// every hand-over of a run, and none waits for room at the print system.
class ForwardingPrinter : public Printer {
public:
    explicit ForwardingPrinter(Printer& target) : target_(target) {}

    const std::vector<std::string>& Printers() override { return target_.Printers(); }
    int PrinterIndex() override { return target_.PrinterIndex(); }
    void SetPrinterIndex(int index) override { target_.SetPrinterIndex(index); }
    int PageWidth() override { return target_.PageWidth(); }
    int PageHeight() override { return target_.PageHeight(); }
    bool Printing() const override { return target_.Printing(); }
    void BeginDoc() override { target_.BeginDoc(); }
    void EndDoc() override { target_.EndDoc(); }
    void Abort() override { target_.Abort(); }
    PageCanvas& Canvas() override { return target_.Canvas(); }
    int LastJobId() const override { return target_.LastJobId(); }
    std::shared_ptr<JobQuestion> JobQuestions() override { return target_.JobQuestions(); }
    std::unique_ptr<PreparedDocument> PrepareDocument() override { return target_.PrepareDocument(); }
    bool BeginPrepared(std::unique_ptr<PreparedDocument> prepared) override
    {
        return target_.BeginPrepared(std::move(prepared));
    }

protected:
    Printer& target_;
};
