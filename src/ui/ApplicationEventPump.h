#pragma once
// Lets the application handle the events waiting for it: the window repaints, and
// input that is not held back is answered.
#include "PrintRunWindow.h"

#include <QApplication>

#include <functional>
#include <utility>

class ApplicationEventPump : public EventPump {
public:
    // stopRequested tells whether the user has asked to stop the run.
    explicit ApplicationEventPump(std::function<bool()> stopRequested) : stopRequested_(std::move(stopRequested)) {}

    void ProcessEvents() override { QApplication::processEvents(); }
    bool StopRequested() override { return stopRequested_(); }

private:
    std::function<bool()> stopRequested_;
};
