#pragma once
// The window as the print run sees it: a list of files, every one checked, fitted
// and centred, and a hook that runs after each file (where the window would process
// its events).
#include "Exception.h"
#include "PrintRun.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RunWindow : public PrintRunWindow {
public:
    std::vector<std::string> files;
    std::string printerLine;
    std::function<void(int)> afterFile;  // called with the number of files done

    int EntryCount() override { return int(files.size()); }
    bool Checked(int) override { return true; }
    std::string Entry(int index) override { return files.at(std::size_t(index)); }
    bool FitToPage() override { return true; }
    bool CenterImages() override { return true; }
    std::string PrinterLine() override { return printerLine; }
    int Progress() override { return progress_; }
    int ProgressMax() override { return 100; }
    void SetProgress(int position) override { progress_ = std::clamp(position, 0, 100); }
    void SetBusy(bool) override {}
    void ProcessEvents() override
    {
        QCoreApplication::processEvents();
        ++done_;
        if (afterFile)
            afterFile(done_);
    }

private:
    int progress_ = 0;
    int done_ = 0;
};

// The message the run ends with, or nothing.
inline std::optional<std::string> RunError(PrintRunWindow& window, Printer& printer)
{
    try {
        PrintCheckedFiles(window, printer);
    } catch (const Exception& e) {
        return e.what();
    }
    return std::nullopt;
}
