/*
 * Pins which paths and sizes ReadRegularFile accepts, and that a refusal returns false and leaves
 * the caller's FileContents as it was.
 */
#include "FileContents.h"
#include "ReadRegularFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(ReadRegularFile, ReadsWholeFilesUpToTheLimit)
{
    TempFolder folder;
    const std::vector<std::uint8_t> bytes = {'I', 'I', 42, 0, 1, 2, 3, 0, 255, 10};
    WriteFileBytes(folder / "ten.tif", bytes);
    // The limit is inclusive: the file of ten bytes is refused at 9 and read at 10.
    const struct {
        std::uint64_t maxBytes;
        bool read;
    } table[] = {{9, false}, {10, true}, {1u << 20, true}};
    for (const auto& row : table) {
        // The contents start with one known byte, so a refused read that touched them would show,
        // and a successful one must replace both the byte and the size.
        FileContents contents{LargeBlock(1), 1};
        contents.block.Bytes()[0] = 7;
        EXPECT_EQ(ReadRegularFile((folder / "ten.tif").string(), row.maxBytes, contents), row.read) << row.maxBytes;
        EXPECT_EQ(std::vector<std::uint8_t>(contents.Data(), contents.Data() + contents.size),
                  row.read ? bytes : std::vector<std::uint8_t>{7})
            << row.maxBytes;
    }
}

TEST(ReadRegularFile, RefusesWhatIsNoRegularFile)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.tif");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo((folder / "fifo.tif").c_str(), 0600), 0);
    for (const std::string& path : {(folder / "folder.tif").string(), (folder / "fifo.tif").string(),
                                   (folder / "missing.tif").string(), std::string("/dev/zero")}) {
        FileContents contents;
        EXPECT_FALSE(ReadRegularFile(path, 1u << 20, contents)) << path;
        EXPECT_EQ(contents.size, 0u) << path;
    }
}

}  // namespace
