#pragma once
// Runs a program with arguments (no shell) and collects what it writes.
#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;   // the exit status; 128 + signal number when killed
    std::string output;  // standard output and standard error, interleaved
};

// argv[0] is looked up in PATH. The child inherits the environment. Throws
// std::runtime_error when the program cannot be started.
ProgramResult RunProgram(const std::vector<std::string>& argv);
