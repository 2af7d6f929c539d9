#include "Settings.h"

#include "FolderOf.h"
#include "IniFile.h"

#include <sys/stat.h>

namespace {
constexpr const char* kSection = "Printer";
constexpr const char* kKey = "Printer";

// Creates the folder of path and its missing parents, readable by the user alone as
// a user's configuration folder should be; an existing folder is left as it is. A
// folder that cannot be made shows as the settings file's error at writing.
void CreateFolderOf(const std::string& path)
{
    const std::string folder = FolderOf(path);  // "." or "/" are there already
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return;
    for (std::size_t next = folder.find('/', 1);; next = folder.find('/', next + 1)) {
        const std::string part = folder.substr(0, next);
        if (!part.ends_with('/'))
            ::mkdir(part.c_str(), 0700);
        if (next == std::string::npos)
            break;
    }
}
}

std::string LoadSettings(Printer& printer, const std::string& path)
{
    const int fallback = printer.PrinterIndex();
    printer.SetPrinterIndex(ReadIniInteger(path, kSection, kKey, fallback));
    return PrinterLineOf(printer);
}

void SaveSettings(Printer& printer, const std::string& path)
{
    const int index = printer.PrinterIndex();
    CreateFolderOf(path);
    WriteIniInteger(path, kSection, kKey, index);
}
