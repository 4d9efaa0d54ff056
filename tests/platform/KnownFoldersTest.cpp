/*
 * Checks how folder identifiers turn into XDG paths below a temporary home, and how the file calls
 * report success and failure. Each test sets up its own temporary folder or home first, calls the
 * platform function, and then compares the returned path, the error number and what is really on
 * disk. Some calls return their error directly while others leave it in GetLastError, so the
 * checks differ between them.
 */
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A failure comes back as a text that matches no expected path, so it shows up in the comparison
// with the case's id.
std::string FolderOf(int id)
{
    char16_t path[MAX_PATH] = {};
    HRESULT hr = SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path);
    return SUCCEEDED(hr) ? CStringA(CString(path)).GetString() : "<failed>";
}

bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

} // namespace

TEST(KnownFolders, ShellFoldersMapToTheXdgFoldersAndExistAfterwards)
{
    testsupport::TempHome home;
    // The last row asks for a folder the first row already made, so the create flag must accept an
    // existing one.
    const struct {
        int id;
        std::string expected;
    } cases[] = {
        {CSIDL_APPDATA, home.Dir().File(".local/share")},
        {CSIDL_LOCAL_APPDATA, home.Dir().File(".local/state")},
        {CSIDL_COMMON_APPDATA, home.Dir().File("machine/var")},
        {CSIDL_PROFILE, home.Dir().Path()},
        {CSIDL_APPDATA | CSIDL_FLAG_CREATE, home.Dir().File(".local/share")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOf(c.id), c.expected) << c.id;
        // These folders must exist after the call even where the create flag was not given.
        EXPECT_TRUE(IsFolder(c.expected)) << c.id;
    }
}

TEST(KnownFolders, DocumentsAreCreatedOnlyWhenAskedAndFollowUserDirs)
{
    testsupport::TempHome home;
    char16_t path[MAX_PATH];
    // Unlike the application data folders, a missing Documents folder is not made without the
    // create flag; the call fails instead.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, path), E_FAIL);
    EXPECT_EQ(FolderOf(CSIDL_PERSONAL | CSIDL_FLAG_CREATE), home.Dir().File("Documents"));

    std::filesystem::create_directories(home.Dir().File(".config"));
    // Written between two calls under the same home, so the second answer has to come from reading
    // this file and not from the earlier result. $HOME in it stands for the temporary home.
    testsupport::WriteFileBytes(home.Dir().File(".config/user-dirs.dirs"),
                                "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(FolderOf(CSIDL_PERSONAL | CSIDL_FLAG_CREATE), home.Dir().File("Dokumente"));
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, path), E_INVALIDARG);
}

TEST(KnownFolders, AFolderThatCannotBeMadeIsAnError)
{
    testsupport::TempHome home;
    testsupport::WriteFileBytes(home.Dir().File("file"), "x");
    // The data folder is placed below a regular file, so it cannot be created.
    testsupport::ScopedEnv data("XDG_DATA_HOME", home.Dir().File("file/share"));
    char16_t path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
}

TEST(FileSystem, FolderCreationReportsThePlatformsNumbers)
{
    testsupport::TempDir dir;
    CString one = dir.WFile("one");
    EXPECT_TRUE(CreateDirectoryW(one, nullptr));
    EXPECT_FALSE(CreateDirectoryW(one, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // CreateDirectoryW makes one level at a time, so a missing parent is an error.
    // SHCreateDirectoryExW below makes all the levels.
    EXPECT_FALSE(CreateDirectoryW(dir.WFile("missing/two"), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // Returns the error number itself, with 0 for success, so GetLastError is not consulted.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, dir.WFile("a/b/c"), nullptr), 0);
    EXPECT_TRUE(IsFolder(dir.File("a/b/c")));
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, dir.WFile("a/b/c"), nullptr), int(ERROR_ALREADY_EXISTS));
    testsupport::WriteFileBytes(dir.File("f"), "x");
    // A file in the way gives a different number from a folder that already exists.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, dir.WFile("f"), nullptr), int(ERROR_FILE_EXISTS));
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"relative/path", nullptr), int(ERROR_BAD_PATHNAME));

    EXPECT_EQ(GetFileAttributesW(dir.WFile("a")), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(dir.WFile("f")) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesW(dir.WFile("nothing")), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileSystem, TemporaryFolderAndUniqueFiles)
{
    testsupport::TempDir dir;
    testsupport::ScopedEnv tmp("TMPDIR", dir.Path());
    char16_t folder[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, folder);
    EXPECT_EQ(CString(folder), CString((dir.Path() + "/").c_str()));
    // The length counts the added slash but not the terminator. For a folder of 8 characters it is
    // 9, and a buffer that is too small yields 10.
    EXPECT_EQ(length, DWORD(dir.Path().size() + 1));
    EXPECT_EQ(GetTempPathW(3, folder), DWORD(dir.Path().size() + 2)) << "the size needed, terminator included";

    char16_t first[MAX_PATH], second[MAX_PATH];
    // With 0 as the number the call picks a unique name and creates the file, so the second call
    // has to find another name.
    UINT a = GetTempFileNameW(CString(dir.Path().c_str()), u"qrvn", 0, first);
    UINT b = GetTempFileNameW(CString(dir.Path().c_str()), u"qrvn", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(CString(first), CString(second));
    for (const char16_t* name : {first, second}) {
        std::string path = CStringA(CString(name)).GetString();
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        std::string file = std::filesystem::path(path).filename().string();
        // Three characters of the prefix are used, so "qrvn" shortens to "qrv".
        EXPECT_EQ(file.substr(0, 3), "qrv");
        EXPECT_EQ(file.substr(file.size() - 4), ".tmp");
    }
    char16_t named[MAX_PATH];
    // A number other than 0 is put into the name in hexadecimal and returned, and no file is made,
    // so /x need not exist.
    EXPECT_EQ(GetTempFileNameW(u"/x", u"ab", 0x1A2B, named), 0x1A2Bu);
    EXPECT_EQ(CString(named), CString(u"/x/ab1A2B.tmp"));
}
