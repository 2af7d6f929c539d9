#pragma once
// The remembered printer: its index in the printer list, kept in Settings.ini
// (beside the executable, or per user for an installed copy: SettingsLocation.h),
// section "Printer", key "Printer".
#include "Printer.h"

#include <string>

// Selects the remembered printer (the default printer when nothing is stored) and
// returns its name for the printer line. Errors of the printer object pass on.
std::string LoadSettings(Printer& printer, const std::string& path);

// Stores the index of the current printer, creating the file's folder (mode 0700)
// and its missing parents first.
void SaveSettings(Printer& printer, const std::string& path);
