// Where Settings.ini lives: beside an executable that runs from a folder of its own,
// and per user, in the user's configuration folder, for an installed copy.
#include "FakePrinter.h"
#include "Settings.h"
#include "SettingsLocation.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The table is built before any temporary folder exists, so its paths carry a placeholder filled
// in here. Just the first "{dir}" is replaced; text without one, such as "" or the relative
// "config", comes back unchanged.
std::string Expand(std::string text, const fs::path& dir)
{
    if (const auto at = text.find("{dir}"); at != std::string::npos)
        text.replace(at, 5, dir.string());
    return text;
}

struct LocationCase {
    std::string name;
    std::string executableFolder;  // made in the temp folder
    bool installed;                // with the install marker beside it
    std::string xdgConfigHome;     // "{dir}" is the temp folder
    std::string expected;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// LocationCase.
void PrintTo(const LocationCase& row, std::ostream* out)
{
    *out << row.name;
}

class SettingsLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocation, FollowsHowTheProgramIsKept)
{
    const LocationCase& row = GetParam();
    TempFolder dir;
    const fs::path folder = dir / row.executableFolder;
    fs::create_directories(folder);
    if (row.installed) {
        // The marker has to be written before the folder loses its write permission below, in case
        // it lies inside it. Its parent folder may not exist yet.
        const fs::path marker = InstallMarker(folder.string());
        fs::create_directories(marker.parent_path());
        std::ofstream(marker) << "installed\n";
    }
    // A folder the user may not write is no sign of an installed copy.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    EXPECT_EQ(IsInstalled(folder.string()), row.installed);
    EXPECT_EQ(ChooseSettingsPath(folder.string(), Expand(row.xdgConfigHome, dir.Path()), (dir / "home").string()),
              Expand(row.expected, dir.Path()));
    // Removing entries from a folder needs write permission on it, so cleaning up the temporary
    // folder depends on this line. The checks above are EXPECTs, not ASSERTs, so a failing one
    // still gets here.
    fs::permissions(folder, fs::perms::owner_all);
}

// The paths are compared as text, so the double slash in the first two rows is part of the
// expected result. A folder that is merely called bin does not count as installed, and a relative
// configuration folder is passed over as if it were unset, giving home/.config.
INSTANTIATE_TEST_SUITE_P(Table, SettingsLocation, testing::Values(
    LocationCase{"build_folder", "build", false, "{dir}/config", "{dir}/build//Settings.ini"},
    LocationCase{"unpacked_folder_named_bin", "opt/korvadel/bin", false, "", "{dir}/opt/korvadel/bin//Settings.ini"},
    LocationCase{"installed", "usr/bin", true, "{dir}/config", "{dir}/config/Korvadel/Settings.ini"},
    LocationCase{"installed_without_xdg_config_home", "usr/local/bin", true, "",
                 "{dir}/home/.config/Korvadel/Settings.ini"},
    LocationCase{"installed_with_a_relative_xdg_config_home", "usr/bin", true, "config",
                 "{dir}/home/.config/Korvadel/Settings.ini"}),
    [](const testing::TestParamInfo<LocationCase>& info) { return info.param.name; });

TEST(SettingsLocation, TheUsersFolderIsMadeAtTheFirstSaveForTheUserAlone)
{
    TempFolder dir;
    const std::string path = UserSettingsPath((dir / "config").string(), (dir / "home").string());
    FakePrinter printer;
    // Loading comes first, while neither folder nor file exists, so this also covers the default
    // choice.
    EXPECT_EQ(LoadSettings(printer, path), "Beta");
    EXPECT_FALSE(fs::exists(dir / "config")) << "reading makes nothing";
    printer.SetPrinterIndex(2);
    SaveSettings(printer, path);

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Printer]\nPrinter=2\n");
    for (const char* folder : {"config", "config/Korvadel"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / folder).c_str(), &st), 0) << folder;
        // The mask drops the file type bits and keeps the permissions; 0700 is access for the
        // owner alone. Both levels are checked because the save has to create both.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
}

}  // namespace
