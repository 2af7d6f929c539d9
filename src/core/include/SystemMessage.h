#pragma once
// The German wording of running out of memory and of the system's errors (errno
// values), for the error box. Every layer reports these the same way.
#include <string>

inline constexpr const char* kOutOfMemory = "Zu wenig Arbeitsspeicher";

// "Systemfehler.  Code: <code>." and, on the next line, the system's text.
inline std::string SystemErrorText(int code, const std::string& text)
{
    return "Systemfehler.  Code: " + std::to_string(code) + ".\n" + text;
}

// The system's text for error in German ("Unbekannter Fehler <error>" for one it
// does not know).
std::string SystemText(int error);

// "Zu wenig Arbeitsspeicher" for ENOMEM; otherwise "Systemfehler.  Code: <error>."
// and, on the next line, the system's text for error in German.
std::string SystemMessage(int error);
