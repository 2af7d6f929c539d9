#pragma once
// Lets the application handle the events waiting for it: the window repaints, and
// input that is not held back is answered.
#include "PrintRunWindow.h"

#include <QApplication>

class ApplicationEventPump : public EventPump {
public:
    void ProcessEvents() override { QApplication::processEvents(); }
};
