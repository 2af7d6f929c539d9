#pragma once
// Every failure of the program is an exception carrying its message text (UTF-8).
// A file's path in it is given as the file system's bytes, which need not be UTF-8;
// the error box shows it as the file list does. The window shows it in the error box;
// nothing below the handlers catches it.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
