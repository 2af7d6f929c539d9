// Settings.ini as other programs, full disks and careless hands leave it: the program
// still starts (reading falls back to the default printer), and writing either works
// or fails with the settings file's message, never leaving a truncated or half
// written file or a temp file behind. Each case runs in a child process of its own,
// under a time bound, with its memory measured, and where needed as an ordinary user
// or with a limit on the file size it may write.
#include "Bounded.h"
#include "FailureOf.h"
#include "FakePrinter.h"
#include "Settings.h"
#include "SettingsLocation.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kNobody = 65534;

fs::path FileIn(const TempFolder& folder)
{
    return folder / "Settings.ini";
}

// 4 KiB of bytes of every value, NUL and line breaks included, from a fixed seed.
std::string Garbage()
{
    std::string bytes;
    std::uint32_t seed = 99;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes.push_back(char(seed >> 24));
    }
    bytes.back() = '\x01';  // does not end with a line break
    return bytes;
}

// Comment lines just past the 1 MiB the program reads of a settings file, with text
// before and after them: what follows them lies beyond that MiB.
void WriteOverAMebibyte(const fs::path& path, const std::string& before, const std::string& after)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << before;
    const std::string line = "; " + std::string(97, 'x') + "\n";
    for (std::uint64_t written = 0; written <= MiB; written += line.size())
        out << line;
    out << after;
}

// What the file is, compactly: kind, permissions, and for a file its size and an
// FNV-1a hash of its bytes; for a folder its entries.
std::string Fingerprint(const fs::path& path)
{
    const auto status = fs::symlink_status(path);
    const auto mode = std::to_string(int(status.permissions()) & 07777);
    switch (status.type()) {
    case fs::file_type::not_found:
        return "missing";
    case fs::file_type::symlink:
        return "symlink to " + fs::read_symlink(path).string();
    case fs::file_type::fifo:
        return "fifo " + mode;
    case fs::file_type::directory: {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path))
            names.insert(entry.path().filename().string());
        std::string text = "folder " + mode;
        for (const auto& name : names)
            text += " " + name;
        return text;
    }
    case fs::file_type::regular: {
        std::ifstream in(path, std::ios::binary);
        std::uint64_t hash = 1469598103934665603ull;
        std::uint64_t size = 0;
        char buffer[1 << 16];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            for (std::streamsize i = 0; i < in.gcount(); ++i)
                hash = (hash ^ std::uint8_t(buffer[i])) * 1099511628211ull;
            size += std::uint64_t(in.gcount());
        }
        return "file " + mode + " " + std::to_string(size) + " bytes, hash " + std::to_string(hash);
    }
    default:
        return "other";
    }
}

std::set<std::string> Names(const TempFolder& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

const std::string kCannotWrite = "save error: In {path} kann nicht geschrieben werden";

struct SettingsFault {
    std::string name;
    std::function<void(const TempFolder&)> make;  // leaves the fault at Settings.ini
    std::string load;                             // "load: <printer line>" or "load error: <message>"
    std::string save;                             // "save: done" or "save error: <message>"
    // The file's text after a successful save; for a failed save the file must be
    // exactly as before (checked always).
    std::function<std::string()> written = nullptr;
    ChildLimits limits = {};
    // After a successful save the file is still the same file: inode, owner, group
    // and permissions as before (written in place, not replaced).
    bool sameFile = false;
    std::chrono::milliseconds timeBound = 10s;
    std::uint64_t memoryBound = 32 * MiB;
};

void PrintTo(const SettingsFault& fault, std::ostream* out)
{
    *out << fault.name;
}

ChildLimits AsNobody()
{
    ChildLimits limits = {};
    limits.uid = kNobody;
    limits.gid = kNobody;
    return limits;
}

ChildLimits FullDisk()
{
    ChildLimits limits = {};
    limits.fileSize = 16;
    return limits;
}

class SettingsFaults : public ::testing::TestWithParam<SettingsFault> {};

TEST_P(SettingsFaults, StartFallsBackAndTheFileStaysWhole)
{
    const SettingsFault& row = GetParam();
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    row.make(folder);
    const std::string path = FolderSettingsPath(folder.Path().string());
    const std::string before = Fingerprint(FileIn(folder));
    struct stat statBefore {};
    ::stat(FileIn(folder).c_str(), &statBefore);
    const std::set<std::string> namesBefore = Names(folder);

    const BoundedOutcome outcome = RunBounded(
        [&] {
            FakePrinter printer;  // Alpha, Beta (default), Gamma
            std::string loaded;
            const auto loadFailure = FailureOf([&] { loaded = LoadSettings(printer, path); });
            std::string report = loadFailure ? "load error: " + *loadFailure : "load: " + loaded;
            const auto saveFailure = FailureOf([&] { SaveSettings(printer, path); });
            report += saveFailure ? " | save error: " + *saveFailure : " | save: done";
            return report;
        },
        row.timeBound, row.limits);
    fs::permissions(folder.Path(), fs::perms::owner_all);  // for the clean-up of a read-only folder

    ASSERT_TRUE(outcome.Returned()) << outcome.Describe();
    RecordProperty("milliseconds", int(outcome.elapsed.count()));
    RecordProperty("peak_kib", int(outcome.peakGrowthBytes / 1024));
    std::string save = row.save;
    if (const auto at = save.find("{path}"); at != std::string::npos)
        save.replace(at, 6, path);
    EXPECT_EQ(outcome.report, row.load + " | " + save);
    EXPECT_LE(outcome.peakGrowthBytes, row.memoryBound) << outcome.Describe();
    if (row.written)
        EXPECT_EQ(ReadFileText(FileIn(folder)), row.written());
    else
        EXPECT_EQ(Fingerprint(FileIn(folder)), before) << "the file must stay as it was";
    EXPECT_EQ(Names(folder), namesBefore) << "no temp file may stay behind";
    if (row.sameFile) {
        struct stat after {};
        ASSERT_EQ(::stat(FileIn(folder).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, statBefore.st_ino);
        EXPECT_EQ(after.st_uid, statBefore.st_uid);
        EXPECT_EQ(after.st_gid, statBefore.st_gid);
        EXPECT_EQ(after.st_mode, statBefore.st_mode);
    }
}

const std::string kDefault = "load: Beta";
const std::string kStored = "load: Gamma";
const std::string kSaved = "save: done";

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFaults,
    ::testing::Values(
        SettingsFault{"binary_garbage", [](const TempFolder& f) { WriteText(FileIn(f), Garbage()); }, kDefault, kSaved,
                      [] { return Garbage() + "\n[Printer]\nPrinter=1\n"; }},
        SettingsFault{"binary_garbage_around_the_key",
                      [](const TempFolder& f) { WriteText(FileIn(f), Garbage() + "\n[Printer]\nPrinter=2\n" + Garbage()); },
                      kStored, kSaved, [] { return Garbage() + "\n[Printer]\nPrinter=2\n" + Garbage(); }},
        // Only the first MiB of a file is read; a file larger than that is not rewritten.
        SettingsFault{"over_a_mebibyte_key_at_the_end",
                      [](const TempFolder& f) { WriteOverAMebibyte(FileIn(f), "", "[Printer]\nPrinter=2\n"); },
                      kDefault, kCannotWrite},
        SettingsFault{"over_a_mebibyte_key_first",
                      [](const TempFolder& f) { WriteOverAMebibyte(FileIn(f), "[Printer]\nPrinter=2\n", ""); },
                      kStored, kCannotWrite},
        SettingsFault{"key_without_equals_sign", [](const TempFolder& f) { WriteText(FileIn(f), "[Printer]\nPrinter\n"); },
                      kDefault, kSaved, [] { return std::string("[Printer]\nPrinter\nPrinter=1\n"); }},
        SettingsFault{"key_and_value_without_equals_sign",
                      [](const TempFolder& f) { WriteText(FileIn(f), "[Printer]\nPrinter 2\n"); }, kDefault, kSaved,
                      [] { return std::string("[Printer]\nPrinter 2\nPrinter=1\n"); }},
        SettingsFault{"section_without_closing_bracket",
                      [](const TempFolder& f) { WriteText(FileIn(f), "[Printer\nPrinter=2\n"); }, kDefault, kSaved,
                      [] { return std::string("[Printer\nPrinter=2\n[Printer]\nPrinter=1\n"); }},
        SettingsFault{"nul_in_the_value",
                      [](const TempFolder& f) { WriteText(FileIn(f), std::string("[Printer]\nPrinter=2\0x\n", 22)); },
                      kDefault, kSaved, [] { return std::string("[Printer]\nPrinter=1\n"); }},
        SettingsFault{"folder_named_settings_ini",
                      [](const TempFolder& f) {
                          fs::create_directory(FileIn(f));
                          WriteText(FileIn(f) / "inside.txt", "keep me");
                      },
                      kDefault, kCannotWrite},
        SettingsFault{"named_pipe_named_settings_ini",
                      [](const TempFolder& f) {
                          if (mkfifo(FileIn(f).c_str(), 0644) != 0)
                              throw std::runtime_error("mkfifo failed");
                      },
                      kDefault, kCannotWrite},
        // A loop of links names no file: the link stays as it is.
        SettingsFault{"symlink_to_itself", [](const TempFolder& f) { fs::create_symlink(FileIn(f), FileIn(f)); },
                      kDefault, kCannotWrite},
        SettingsFault{"read_only_file",
                      [](const TempFolder& f) {
                          WriteText(FileIn(f), "[Printer]\nPrinter=2\n");
                          fs::permissions(FileIn(f), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                      },
                      kStored, kCannotWrite, nullptr, AsNobody()},
        // The one file an administrator made writable in a folder the user may not
        // write: written in place, shorter and longer than before.
        SettingsFault{"read_only_folder",
                      [](const TempFolder& f) {
                          WriteText(FileIn(f), "; shared\n[Printer]\nPrinter=$0\n");
                          fs::permissions(FileIn(f), fs::perms::all);
                      },
                      "load: Alpha", kSaved, [] { return std::string("; shared\n[Printer]\nPrinter=0\n"); },
                      AsNobody(), true},
        SettingsFault{"read_only_folder_own_file",
                      [](const TempFolder& f) {
                          WriteText(FileIn(f), "[Printer]\nPrinter=\n; end\n");
                          if (::chown(FileIn(f).c_str(), kNobody, kNobody) != 0)
                              throw std::runtime_error("chown failed");
                      },
                      kDefault, kSaved, [] { return std::string("[Printer]\nPrinter=1\n; end\n"); }, AsNobody(),
                      true},
        // Replacing another user's file would make it ours: it is written in place.
        SettingsFault{"others_file_in_a_folder_for_everyone",
                      [](const TempFolder& f) {
                          WriteText(FileIn(f), "[Printer]\nPrinter=0x2\n");
                          fs::permissions(FileIn(f), fs::perms::all);
                          fs::permissions(f.Path(), fs::perms::all);
                      },
                      kStored, kSaved, [] { return std::string("[Printer]\nPrinter=2\n"); }, AsNobody(), true},
        SettingsFault{"disk_full",
                      [](const TempFolder& f) { WriteText(FileIn(f), "; written by hand\n[Printer]\nPrinter=0\n"); },
                      "load: Alpha", kCannotWrite, nullptr, FullDisk()}),
    [](const ::testing::TestParamInfo<SettingsFault>& info) { return info.param.name; });

}  // namespace
