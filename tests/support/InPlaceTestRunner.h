#pragma once
// The runner of every test whose long work has no window to keep answering: the printer
// objects of the print-system tests, the print run on a ListWindow, the window on the
// fake printer object when its long work runs in place. Work runs in place, on the
// test's thread. What it starts alongside (a sent document's file let go, the page made
// ahead) runs on threads of its own, joined when the runner goes: no thread of one test
// is left running, or left unjoined, into the next, or into a child it forks.
// Tests of what the window does while work runs use the program's own runner
// (EventLoopRunner) or a window without a display (WaitingRunner) instead.
#include "OwnThreadsRunner.h"

using InPlaceTestRunner = OwnThreadsRunner;
