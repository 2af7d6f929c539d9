#pragma once
// Where Settings.ini is kept. A copy of the program that runs from a folder of its own
// (the build folder, an unpacked folder) keeps it beside the executable, whether or
// not that folder may be written. An installed copy (a package, "cmake --install")
// keeps one file per user in the user's configuration folder and never writes into
// the installed folders. The install rules mark an installed copy with the file
// <datadir>/korvadel/installed; the executable in <bindir> looks for it there.
#include <string>

// Where the install marker of an executable in executableFolder is
// ("<folder>/../share/korvadel/installed" for the usual layout).
std::string InstallMarker(const std::string& executableFolder);

// True when the executable in executableFolder is an installed copy: its install
// marker is a file.
bool IsInstalled(const std::string& executableFolder);

// The settings file beside the executable in executableFolder (given without a
// trailing separator): the folder, its separator, then "/Settings.ini".
std::string FolderSettingsPath(const std::string& executableFolder);

// The settings file of one user: xdgConfigHome/Korvadel/Settings.ini where
// xdgConfigHome is an absolute path, else home/.config/Korvadel/Settings.ini.
std::string UserSettingsPath(const std::string& xdgConfigHome, const std::string& home);

// The settings file of the executable in executableFolder: the user's one for an
// installed copy, else the one beside the executable (FolderSettingsPath).
std::string ChooseSettingsPath(const std::string& executableFolder, const std::string& xdgConfigHome,
                               const std::string& home);

// ChooseSettingsPath for this running program, its folder and its environment.
std::string SettingsPathOfThisProgram();
