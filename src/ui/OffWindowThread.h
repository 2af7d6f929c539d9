#pragma once
#include "WorkRunner.h"

// Runs work on a thread of its own while the window's thread waits in its event loop:
// painting, timers, the desktop's and assistive technology's requests are served
// throughout; the user's input too, or, when held back, afterwards in the order it
// came, as a busy window's queued input is. Should no thread be had, the work runs in
// place. Runs nest: an event handled meanwhile may run work of its own.
class OffWindowThread final : public WorkRunner {
public:
    void Run(const std::function<void()>& work, WhileWorking events) override;
};
