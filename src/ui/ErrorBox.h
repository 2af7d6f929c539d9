#pragma once
#include <string>
#include <utility>

class QWidget;

// Shows the critical error box for message: one OK button, the message with its full
// stop, the application's title as caption. Modal; returns when it is closed.
void ShowErrorBox(QWidget* parent, const std::string& message);

// Shows an information box for message, as the error box but with the information
// icon: the program telling how something ended, not a failure.
void ShowInformationBox(QWidget* parent, const std::string& message);

// Shows the exception being handled in the error box; to be called inside a catch.
// The program's own exceptions show their text, a lack of memory and the system's
// errors their German wording, anything else "Unbekannter Fehler".
void ShowCurrentException(QWidget* parent) noexcept;

// Runs a handler and shows any exception that leaves it in the error box, so that no
// exception ever reaches Qt. Returns whether the handler ran to its end.
template <class Handler>
bool RunGuarded(QWidget* parent, Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        ShowCurrentException(parent);
        return false;
    }
}
