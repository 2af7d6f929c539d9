#pragma once
#include <QCursor>
#include <QGuiApplication>

// The hourglass for the life of the object: taken in the constructor, given back in
// the destructor, on the error path too.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    // Also runs while an error unwinds the stack: nothing may leave it.
    ~WaitCursor()
    {
        try {
            QGuiApplication::restoreOverrideCursor();
        } catch (...) {
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
