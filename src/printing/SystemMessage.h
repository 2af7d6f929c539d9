#pragma once
// The German wording of the system's errors (errno values), for the error box.
#include <string>

// The system's text for error in German ("Unbekannter Fehler <error>" for one it
// does not know).
std::string SystemText(int error);

// "Zu wenig Arbeitsspeicher" for ENOMEM; otherwise "Systemfehler.  Code: <error>."
// and, on the next line, the system's text for error in German.
std::string SystemMessage(int error);
