#pragma once
// Every failure of the program is an exception carrying its message text (UTF-8).
// The window shows it in the error box; nothing below the handlers catches it.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
