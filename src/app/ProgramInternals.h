#pragma once
// The parts the program is put together from, for the tests that drive it whole: the
// printer object it prints through and the runner its long work goes through.
#include "Program.h"

struct ProgramInternals {
    static CupsPrinter& PrinterObject(Program& program) { return program.printer_; }
    static WorkRunner& Runner(Program& program) { return program.runner_; }
};
