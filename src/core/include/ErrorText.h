#pragma once
#include <string>

// The error box's text: the message with a full stop appended unless it is empty or
// its last character's code is at or below that of the full stop.
std::string ErrorBoxText(const std::string& message);

// The application's title from the executable's path: the file name without its
// folder and without everything from its first full stop on, every character after
// the first in lower case.
std::string ApplicationTitle(const std::string& executablePath);
