#pragma once
// Keys and clicks as the desktop delivers them: queued in Qt's window system
// interface, handed to the window by its event loop, not sent at once.
#include <QCoreApplication>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// A key pressed and let go on the window.
inline void PressKeyLater(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                          const QString& text = QString())
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle(), QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle(), QEvent::KeyRelease, key, modifiers, text);
}

// A fresh moment on the desktop's clock of mouse events, in milliseconds, well after
// every press made before: a press at it is never the second of a double-click.
inline ulong FreshMouseTime()
{
    static ulong time = 1'000'000'000;
    return time += 100'000;
}

// A left click at point in control as the desktop delivers it: pressed at `time` on the
// desktop's clock and let go 20 ms later. Qt tells a double-click by that clock, so two
// presses 100 ms apart on it make one, however fast the test runs.
inline void ClickLater(QWidget& control, ulong time, QPoint point)
{
    QWidget& window = *control.window();
    const QPointF at = control.mapTo(&window, QPointF(point));
    const QPointF onScreen = window.mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle(), time, at, onScreen, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle(), time + 20, at, onScreen, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// The same in the middle of control.
inline void ClickLater(QWidget& control, ulong time)
{
    ClickLater(control, time, control.rect().center());
}

// Hands the desktop's queued input to the window through its event loop; whatever that
// input starts (a print run) has ended when this returns.
inline void DeliverQueuedInput()
{
    while (QWindowSystemInterface::windowSystemEventsQueued() > 0)
        QCoreApplication::processEvents();
}
