#include "Settings.h"

#include "IniFile.h"

namespace {
constexpr const char* kSection = "Printer";
constexpr const char* kKey = "Printer";
}

std::string SettingsPath(const std::string& executableFolder)
{
    return executableFolder + "/" + "/Settings.ini";
}

std::string LoadSettings(TPrinterBase& printer, const std::string& path)
{
    const int fallback = printer.PrinterIndex();
    printer.SetPrinterIndex(ReadIniInteger(path, kSection, kKey, fallback));
    return PrinterLineOf(printer);
}

void SaveSettings(TPrinterBase& printer, const std::string& path)
{
    WriteIniInteger(path, kSection, kKey, printer.PrinterIndex());
}
