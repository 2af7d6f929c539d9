/*
 * Wires runner, printer object and window together, one printer filling two parameters.
 */
#include "Program.h"

#include "SettingsLocation.h"

Program::Program() : Program(SettingsPathOfThisProgram())
{
}

Program::Program(std::string settingsPath)
    : printer_(runner_), form_(printer_, printer_, runner_, std::move(settingsPath))
{
}
