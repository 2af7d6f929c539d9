#pragma once
// Korvadel put together: the runner for long work, the printer object on CUPS and the
// window, which sees the printer object through its interfaces only.
#include "CupsPrinter.h"
#include "EventLoopRunner.h"
#include "TForm1.h"

#include <string>

class Program {
public:
    // With the program's own Settings.ini (beside the executable, or the user's own for
    // an installed copy).
    Program();
    // With the settings file at settingsPath.
    explicit Program(std::string settingsPath);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TForm1& Form() { return form_; }

private:
    friend struct ProgramInternals;

    EventLoopRunner runner_;  // outlives the printer object and the window
    CupsPrinter printer_;
    TForm1 form_;
};
