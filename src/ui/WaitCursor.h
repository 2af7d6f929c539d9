#pragma once
#include <QCursor>
#include <QGuiApplication>

// The hourglass for the life of the object: taken in the constructor, given back in
// the destructor, on the error path too.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
