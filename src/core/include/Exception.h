#pragma once
// Every failure of the program is an exception carrying its message text (UTF-8). The
// window's handlers show it in the error box; nothing below them keeps it from there.
// A file's path in it is given as the file system's bytes, which need not be UTF-8;
// the error box shows such a path as the file list does.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
