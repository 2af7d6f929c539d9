#pragma once
// What a test does as a user's assistive technology would, and waiting for what that
// causes: a control's accessible action run by name, as the AT-SPI bridge runs it for
// a screen reader, and the window's events handled until something has happened.
#include "WorkRunner.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Runs the control's accessible action by name, as the AT-SPI bridge does for a
// screen reader.
inline void DoAccessibleAction(QWidget* control, const QString& action)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(interface, nullptr);
    ASSERT_NE(interface->actionInterface(), nullptr);
    ASSERT_TRUE(interface->actionInterface()->actionNames().contains(action)) << action.toStdString();
    interface->actionInterface()->doAction(action);
}

// Handles events until done() or the time is up; whether done() holds.
inline bool HandleEventsUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < giveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Holds the user's input through runner until flag is set, by an event handled meanwhile.
inline void HoldInputUntil(WorkRunner& runner, const std::atomic<bool>& flag)
{
    runner.Run(
        [&] {
            while (!flag)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        WhileWorking::HoldUserInput);
}
