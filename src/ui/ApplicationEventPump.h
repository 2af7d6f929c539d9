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
    void SetStopHandler(std::function<void()> onStop) override { onStop_ = std::move(onStop); }
    void HandleWaitingInput() override { QApplication::processEvents(); }

    // The user asked to stop the run: its handler runs now.
    void Stop() const
    {
        if (onStop_)
            onStop_();
    }

private:
    std::function<bool()> stopRequested_;
    std::function<void()> onStop_;
};
