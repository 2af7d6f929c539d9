// Replacing a small file's text: the same file afterwards, its links, owner and
// permissions kept, no temporary file left; links followed to the file they name.
#include "SafeReplace.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before the caller changes its mode or reads its status.
void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct stat StatOf(const fs::path& path)
{
    // Zeroed first, so a failed stat, which is recorded but does not stop the test, still returns
    // defined values.
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st;
}

// The inode number tells the two ways of writing apart: renaming a temporary file over the name
// brings a new inode, while writing in place keeps the old one. A rename would also leave a second
// hard link showing the old text.
TEST(SafeReplace, KeepsTheFileAsTheUserMadeIt)
{
    struct Row {
        const char* what;
        const char* old;          // nullptr: no file yet
        const char* text;
        mode_t mode;              // of the file before (0: none)
        bool hardLink;            // a second name for the file
        bool sameInode;           // written in place rather than through a temporary file
    } const rows[] = {
        {"a new file", nullptr, "[Printer]\nPrinter=1\n", 0, false, false},
        {"a private file keeps its permissions", "[Printer]\nPrinter=1\n", "[Printer]\nPrinter=2\n", 0600, false, false},
        {"a longer text", "a\n", "a\nb\nc\n", 0640, false, false},
        {"a hard link: written in place, both names see it", "[Printer]\nPrinter=1\n", "[Printer]\nPrinter=22\n", 0644,
         true, true},
        {"a hard link and a shorter text: cut to its length", "; long comment\n[Printer]\nPrinter=1\n",
         "[Printer]\nPrinter=1\n", 0644, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder dir;
        const fs::path file = dir / "Settings.ini";
        std::optional<struct stat> before;
        if (row.old) {
            Write(file, row.old);
            // The mode a new file gets depends on the umask, so it is set explicitly to make the
            // later comparison exact.
            ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
            if (row.hardLink)
                fs::create_hard_link(file, dir / "other-name.ini");
            // Taken after the chmod and the linking, so the status handed to SafeReplace has the
            // row's mode and, for linked rows, a link count of 2.
            before = StatOf(file);
        }
        // With no file before, the old text is empty and the status pointer null.
        ASSERT_TRUE(SafeReplace(file.string(), row.old ? row.old : "", row.text, before ? &*before : nullptr));

        EXPECT_EQ(ReadFileText(file), row.text);
        const struct stat after = StatOf(file);
        // The umask can only be read by setting it, so it is set to 0 and put back at once. A new
        // file is expected to get 0644 less the umask: 077 would give 0600.
        const mode_t umask = ::umask(0);
        ::umask(umask);
        EXPECT_EQ(after.st_mode & 07777, row.old ? row.mode : (0644 & ~umask));
        if (before) {
            EXPECT_EQ(after.st_ino == before->st_ino, row.sameInode);
            EXPECT_EQ(after.st_uid, before->st_uid);
            EXPECT_EQ(after.st_gid, before->st_gid);
        }
        if (row.hardLink) {
            EXPECT_EQ(ReadFileText(dir / "other-name.ini"), row.text);
        }
        // Counts the names in the folder: Settings.ini, plus other-name.ini for linked rows. A
        // leftover temporary file would raise the number.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), row.hardLink ? 2 : 1)
            << "no temporary file left";
    }
}

TEST(SafeReplace, NoFolderMeansNoFileAndNothingLeft)
{
    TempFolder dir;
    EXPECT_FALSE(SafeReplace((dir / "missing" / "Settings.ini").string(), "", "x", nullptr));
    // An empty folder also shows that "missing" was not created on the way.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(FinalTarget, FollowsLinksToTheFileTheyName)
{
    TempFolder dir;
    const std::string root = dir.Path().string();
    fs::create_directory(dir / "dotfiles");
    Write(dir / "dotfiles" / "Settings.ini", "x");
    fs::create_symlink("dotfiles/Settings.ini", dir / "relative.ini");          // from the link's own folder
    fs::create_symlink(dir / "dotfiles" / "Settings.ini", dir / "absolute.ini");
    // Two steps: chain.ini names relative.ini, which names dotfiles/Settings.ini. The result must
    // be the end of the chain, not the next link.
    fs::create_symlink("relative.ini", dir / "chain.ini");
    fs::create_symlink("not-yet.ini", dir / "dangling.ini");
    // A symbolic link may name something that does not exist yet, so the first half of the loop
    // can be made before the second. Following the pair has no end, hence the empty result
    // expected below.
    fs::create_symlink("loop-b.ini", dir / "loop-a.ini");
    fs::create_symlink("loop-a.ini", dir / "loop-b.ini");

    struct Row {
        const char* name;
        std::optional<std::string> target;
    } const rows[] = {
        {"plain.ini", root + "/plain.ini"},  // no link, there or not: itself
        {"relative.ini", root + "/dotfiles/Settings.ini"},
        {"absolute.ini", root + "/dotfiles/Settings.ini"},
        {"chain.ini", root + "/dotfiles/Settings.ini"},
        {"dangling.ini", root + "/not-yet.ini"},  // need not exist yet
        {"loop-a.ini", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FinalTarget(root + "/" + row.name), row.target);
    }
}

}  // namespace
