#pragma once
// The window on test doubles: the fake printer object, a runner for long work and the
// window, which keeps its Settings.ini in a temp folder of its own. Long work runs on
// the calling thread, or, for tests of what the window does while work runs, off the
// window's thread through the program's own runner. The fake has printers and a default
// printer unless asked otherwise: without printers the window's start shows "Zur Zeit
// ist kein Standard-Drucker gewählt" in a box, as on a machine without a print system.
#include "EventLoopRunner.h"
#include "FakePrinterObject.h"
#include "InPlaceTestRunner.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "WorkRunner.h"

#include <memory>
#include <string>

enum class LongWork { OnCallingThread, EventLoopRunner };
enum class DefaultPrinter { Set, NoPrinter };

class WindowOnFakePrinter {
public:
    explicit WindowOnFakePrinter(LongWork work = LongWork::OnCallingThread,
                                 DefaultPrinter defaultPrinter = DefaultPrinter::Set)
        : runner(MakeRunner(work)),
          form(Prepared(printer, defaultPrinter), printer, *runner, SettingsPath())
    {
    }
    WindowOnFakePrinter(const WindowOnFakePrinter&) = delete;
    WindowOnFakePrinter& operator=(const WindowOnFakePrinter&) = delete;

    std::string SettingsPath() const { return (folder / "Settings.ini").string(); }

    TempFolder folder;
    std::unique_ptr<WorkRunner> runner;  // outlives the printer object and the window
    FakePrinterObject printer;
    TForm1 form;

private:
    static std::unique_ptr<WorkRunner> MakeRunner(LongWork work)
    {
        if (work == LongWork::EventLoopRunner)
            return std::make_unique<EventLoopRunner>();
        return std::make_unique<InPlaceTestRunner>();
    }
    static FakePrinterObject& Prepared(FakePrinterObject& printer, DefaultPrinter defaultPrinter)
    {
        if (defaultPrinter == DefaultPrinter::NoPrinter) {
            printer.names.clear();
            printer.defaultIndex = -1;
        }
        return printer;
    }
};
