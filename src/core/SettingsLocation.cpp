/*
 * Decides where the program keeps its settings file. The executable's folder is tested for an
 * install marker at a path relative to it: with the marker the file lies under the user's
 * configuration folder, without it in the executable's folder. SettingsPathOfThisProgram gathers
 * the folder and the environment; the functions it feeds work from their arguments and, for the
 * marker, the file system.
 */
#include "SettingsLocation.h"

#include "FolderOf.h"
#include "Settings.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef KORVADEL_INSTALL_MARKER
// Must be a string literal, as InstallMarker joins it to "/" at compile time.
#define KORVADEL_INSTALL_MARKER "../share/korvadel/installed"
#endif

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// $HOME, or the home folder of the user's account when it is unset or empty.
std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    // sysconf gives -1 when it has no fixed limit, hence the 16384 bytes.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        home = found->pw_dir;
    return home;
}

// The folder of the running executable with its links resolved, as the kernel
// names it (bytes, whatever their encoding).
std::string ExecutableFolder()
{
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return ".";
        // readlink cuts a long path without an error, so a full buffer counts as cut: 4096 bytes
        // read into 4096 double it to 8192 for another try.
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            break;
        }
        path.resize(path.size() * 2);
    }
    return FolderOf(path);
}

}  // namespace

std::string InstallMarker(const std::string& executableFolder)
{
    return executableFolder + "/" KORVADEL_INSTALL_MARKER;
}

bool IsInstalled(const std::string& executableFolder)
{
    struct stat st {};
    return ::stat(InstallMarker(executableFolder).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderSettingsPath(const std::string& executableFolder)
{
    return executableFolder + "/" + "/Settings.ini";
}

std::string UserSettingsPath(const std::string& xdgConfigHome, const std::string& home)
{
    // An empty or relative value is passed over: "" with home /home/u gives
    // /home/u/.config/Korvadel/Settings.ini.
    const std::string config = xdgConfigHome.starts_with('/') ? xdgConfigHome : home + "/.config";
    return config + "/Korvadel/Settings.ini";
}

std::string ChooseSettingsPath(const std::string& executableFolder, const std::string& xdgConfigHome,
                               const std::string& home)
{
    if (IsInstalled(executableFolder))
        return UserSettingsPath(xdgConfigHome, home);
    return FolderSettingsPath(executableFolder);
}

std::string SettingsPathOfThisProgram()
{
    return ChooseSettingsPath(ExecutableFolder(), Environment("XDG_CONFIG_HOME"), HomeFolder());
}
