/*
 * Runs MoveFileExW and DeleteFileW on real files and checks the result, the files left behind and
 * the last error. GetLastError is read right after each failing call, before another call can
 * change it.
 */
#include "platform/files/FileMove.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// True for folders as well as files. Any failure of stat counts as absent, not just a missing
// path.
bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

TEST(FileMove, MovesAndReplacesOnlyWhenAsked)
{
    TempDir dir;
    WriteFileBytes(dir.File("a"), "first");
    WriteFileBytes(dir.File("b"), "second");

    // Without the replace flag an existing target stops the move and keeps its content.
    EXPECT_FALSE(MoveFileExW(dir.WFile("a"), dir.WFile("b"), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadFileBytes(dir.File("b")), "second");

    EXPECT_TRUE(MoveFileExW(dir.WFile("a"), dir.WFile("b"), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(Exists(dir.File("a")));
    EXPECT_EQ(ReadFileBytes(dir.File("b")), "first");

    EXPECT_TRUE(MoveFileExW(dir.WFile("b"), dir.WFile("c"), 0));
    EXPECT_EQ(ReadFileBytes(dir.File("c")), "first");

    EXPECT_FALSE(MoveFileExW(dir.WFile("missing"), dir.WFile("d"), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(MoveFileExW(u"", dir.WFile("d"), 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FileMove, MoveToAnotherFileSystemCopiesWhenAllowed)
{
    // /dev/shm is a file system of its own on most machines; without one the case cannot be made.
    TempDir dir;
    struct stat tmpInfo, shmInfo;
    // The device numbers are compared only once both stat calls have succeeded, since a failed one
    // leaves its struct unset. Equal numbers mean one file system, where a plain rename would do.
    if (::stat(dir.Path().c_str(), &tmpInfo) != 0 || ::stat("/dev/shm", &shmInfo) != 0 || tmpInfo.st_dev == shmInfo.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    // The process id keeps test runs side by side from sharing the file. It lies outside the
    // temporary folder, so the successful move below is what takes it away.
    const std::string source = "/dev/shm/qrvn-move-" + std::to_string(::getpid());
    WriteFileBytes(source, std::string(100000, 'z'));
    const CString wideSource(source.c_str());

    // Permission to replace does not include permission to copy: the move is refused and the
    // source stays.
    EXPECT_FALSE(MoveFileExW(wideSource, dir.WFile("target"), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(Exists(source));

    WriteFileBytes(dir.File("target"), "old");
    EXPECT_TRUE(MoveFileExW(wideSource, dir.WFile("target"), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(ReadFileBytes(dir.File("target")), std::string(100000, 'z'));
    // The copy must leave no target.moving beside the finished target.
    EXPECT_FALSE(Exists(dir.File("target.moving")));
}

TEST(FileMove, DeleteRemovesFilesOnly)
{
    TempDir dir;
    WriteFileBytes(dir.File("a"), "x");
    EXPECT_TRUE(DeleteFileW(dir.WFile("a")));
    EXPECT_FALSE(Exists(dir.File("a")));
    EXPECT_FALSE(DeleteFileW(dir.WFile("a")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A folder is refused with a different error from that of a missing file.
    EXPECT_FALSE(DeleteFileW(CString(dir.Path().c_str())));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}
