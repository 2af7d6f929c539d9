#pragma once
// The printer object's own messages, in German, word for word as the window shows them.
// Its messages for running out of memory and for system errors are every layer's
// (SystemMessage.h).

inline constexpr const char* kPrinterIndexOutOfRange = "Druckerindex außerhalb des zulässigen Bereichs";
inline constexpr const char* kNoDefaultPrinter = "Zur Zeit ist kein Standard-Drucker gewählt";
inline constexpr const char* kPrintingInProgress = "Druckvorgang läuft";
inline constexpr const char* kNotPrinting = "Drucker druckt gerade nicht";
inline constexpr const char* kInvalidPrinter = "Ausgewählter Drucker ist ungültig";
