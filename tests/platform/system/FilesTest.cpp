/*
 * Checks the file helpers against real files in a temporary folder. Writing has to replace a file
 * whole or leave it alone, and throws FileError when it cannot. Reading gives an empty optional
 * for whatever cannot be read, and removing reports by its result whether something was there.
 */
#include "platform/system/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TempDir.h"

using platform::system::FileError;
using platform::system::Files;
namespace fs = std::filesystem;

namespace {

int modeOf(const fs::path& p) {
    // Zeroed first, so a failed stat gives mode 0, which matches none of the expected modes.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return static_cast<int>(st.st_mode & 0777);
}

// Counts direct entries only, so a temporary file left beside a target raises the number.
std::size_t entriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}  // namespace

TEST(FilesTest, AtomicWriteCreatesAndReplaces) {
    TempDir t;
    const fs::path f = t / "deep/er/record.xml";
    Files::writeText(f, "first version, longer than the second");
    EXPECT_EQ(Files::readText(f), "first version, longer than the second");
    EXPECT_EQ(modeOf(f), 0600);
    EXPECT_EQ(modeOf(t / "deep"), 0700);
    EXPECT_EQ(modeOf(t / "deep/er"), 0700);

    // Shorter than the first text, so a leftover tail would show if the old file were merely
    // overwritten.
    Files::writeText(f, "second");
    EXPECT_EQ(Files::readText(f), "second");
    // No temporary file is left beside it.
    EXPECT_EQ(entriesIn(t / "deep/er"), 1u);

    // Zeros inside and at the end would be lost if the content were handled as a C string.
    const Files::Bytes bin{0, 1, 2, 0xFF, 0};
    Files::writeAtomic(f, bin);
    EXPECT_EQ(Files::readBytes(f), bin);
    Files::writeAtomic(f, Files::Bytes{});
    EXPECT_EQ(Files::readBytes(f), Files::Bytes{});
}

TEST(FilesTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir t;
    Files::writeText(t / "keep.txt", "old");
    // The target is a folder: rename fails after the temporary file was written.
    Files::makeDirs(t / "folder");
    Files::writeText(t / "folder/inner", "x");
    EXPECT_THROW(Files::writeText(t / "folder", "new"), FileError);
    // The two are keep.txt and folder; a forgotten temporary file would be the third.
    EXPECT_EQ(entriesIn(t.path()), 2u);
    // A parent that is a file cannot become a folder.
    EXPECT_THROW(Files::writeText(t / "keep.txt/child", "new"), FileError);
    EXPECT_EQ(Files::readText(t / "keep.txt"), "old");
}

TEST(FilesTest, MissingAndUnreadableFilesReadAsNothing) {
    TempDir t;
    EXPECT_FALSE(Files::readBytes(t / "missing"));
    EXPECT_FALSE(Files::readText(t / "missing"));
    EXPECT_FALSE(Files::readBytes(t.path()));  // a folder
    // A pipe, and a link to one, read as nothing at once: opening one to read would wait for a writer.
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
    fs::create_symlink(t / "pipe", t / "link");
    EXPECT_FALSE(Files::readBytes(t / "pipe"));
    EXPECT_FALSE(Files::readText(t / "link"));
    Files::writeText(t / "big", std::string(100, 'x'));
    // The limit is inclusive, and a longer file gives nothing, not its first 99 bytes.
    EXPECT_FALSE(Files::readBytes(t / "big", 99));
    EXPECT_EQ(Files::readBytes(t / "big", 100)->size(), 100u);
}

TEST(FilesTest, TextDropsTheByteOrderMarkAndRepairsUtf8) {
    TempDir t;
    // The three mark bytes disappear, and 0xFF, which never occurs in UTF-8, becomes one U+FFFD
    // between the intact characters.
    Files::writeText(t / "a.txt",
                     "\xEF\xBB\xBF"
                     "日本\xFFz");
    EXPECT_EQ(Files::readText(t / "a.txt"), "日本\uFFFDz");
}

TEST(FilesTest, RemoveAndMakeDirs) {
    TempDir t;
    Files::writeText(t / "x", "1");
    EXPECT_TRUE(Files::exists(t / "x"));
    EXPECT_TRUE(Files::remove(t / "x"));
    EXPECT_FALSE(Files::exists(t / "x"));
    EXPECT_FALSE(Files::remove(t / "x"));
    Files::makeDirs(t / "a/b/c");
    Files::makeDirs(t / "a/b/c");  // again: nothing to do
    EXPECT_TRUE(Files::isDirectory(t / "a/b/c"));
    Files::writeText(t / "file", "1");
    EXPECT_THROW(Files::makeDirs(t / "file/sub"), FileError);
}
