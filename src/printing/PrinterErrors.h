#pragma once
// The printer object's messages, in the wording the user knows from the platform.
#include <string>

inline constexpr const char* kPrinterIndexOutOfRange = "Druckerindex außerhalb des zulässigen Bereichs";
inline constexpr const char* kNoDefaultPrinter = "Zur Zeit ist kein Standard-Drucker gewählt";
inline constexpr const char* kPrintingInProgress = "Druckvorgang läuft";
inline constexpr const char* kNotPrinting = "Drucker druckt gerade nicht";
inline constexpr const char* kInvalidPrinter = "Ausgewählter Drucker ist ungültig";
inline constexpr const char* kOutOfMemory = "Zu wenig Arbeitsspeicher";

// "Systemfehler.  Code: <code>." and, on the next line, the system's text.
inline std::string SystemErrorText(int code, const std::string& text)
{
    return "Systemfehler.  Code: " + std::to_string(code) + ".\n" + text;
}
