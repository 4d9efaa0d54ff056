/*
 * Checks where the program keeps its data, logs, temporary files and default database, and what it
 * reads from its install key. Most tests set up a temporary home first, since both the user's and
 * the machine's folders are then looked up below it. The folder functions create what they return,
 * so the tests check the path and often the disk too. Failures give an empty path or a fallback,
 * and the captured log shows that they were reported.
 */
#include "support/CapturedAppLog.h"
#include "platform/files/KnownFolders.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/Profile.h"
#include "platform/registry/Registry.h"
#include "platform/base/SystemInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string Utf8Text(const CString& text) { return CStringA(text).GetString(); }

// Writes one text value under the machine-wide install key. It returns void because the ASSERT
// macros need that; a failed one leaves this helper but not the test that called it.
void SetInstallValue(LPCWSTR name, LPCWSTR text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", &key), ERROR_SUCCESS);
    std::u16string data(text);
    data.push_back(0);
    // The size is in bytes and includes the closing null: "2311" has 5 units with it and takes 10
    // bytes.
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size() * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Sets a fixed user name for its lifetime. The destructor ends the override even when a failed
// ASSERT leaves the test early, so the name does not leak into later tests.
struct UserNameOverride {
    explicit UserNameOverride(const char* name) { platform::SetUserNameForTesting(std::string(name)); }
    ~UserNameOverride() { platform::SetUserNameForTesting(std::nullopt); }
};

} // namespace

TEST(ProgramFolders, RegistryPathOfTheProgram)
{
    // Null and empty mean the same for both parts: the product falls back to Quorvane, and a
    // missing subkey adds no trailing backslash.
    const struct {
        const char16_t* product;
        const char16_t* subKey;
        const char16_t* expected;
    } cases[] = {
        {u"", u"", u"SOFTWARE\\Velmoor Software\\Quorvane"},
        {nullptr, nullptr, u"SOFTWARE\\Velmoor Software\\Quorvane"},
        {nullptr, u"Install", u"SOFTWARE\\Velmoor Software\\Quorvane\\Install"},
        {u"Other", u"Sub", u"SOFTWARE\\Velmoor Software\\Other\\Sub"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetProgramRegistryPath(c.product, c.subKey), CString(c.expected));
}

TEST(ProgramFolders, ProgramFoldersAreMadeBelowTheShellFolders)
{
    testsupport::TempHome home;
    const std::string user = home.Dir().File(".local/share/Velmoor Software/Quorvane");
    const std::string common = home.Dir().File("machine/var/Velmoor Software/Quorvane");
    for (int round = 0; round < 2; ++round) { // a second call finds the folders there
        EXPECT_EQ(Utf8Text(GetUserDataFolder()), user);
        EXPECT_EQ(Utf8Text(GetCommonDataFolder()), common);
        // With no folder configured in the profile, the default is the user's data folder.
        EXPECT_EQ(Utf8Text(GetDefaultDataFolder()), user);
    }
    EXPECT_TRUE(std::filesystem::is_directory(user));
    EXPECT_TRUE(std::filesystem::is_directory(common));

    char16_t buffer[kSpecialFolderBuffer];
    EXPECT_TRUE(GetSpecialFolderPath(buffer, CSIDL_LOCAL_APPDATA, true));
    // The local application data folder maps to .local/state, a different place from the
    // .local/share used for the user data above.
    EXPECT_EQ(Utf8Text(CString(buffer)), home.Dir().File(".local/state"));
}

TEST(ProgramFolders, AConfiguredDataFolderIsUsedWhenItCanBeMade)
{
    testsupport::TempHome home;
    // The parent, the temporary home, exists, so just the last level has to be made; the next test
    // covers a missing parent.
    const std::string configured = home.Dir().File("data");
    ASSERT_TRUE(WriteProfileString(u"Database", u"DDF", CString(configured.c_str())));
    testsupport::CapturedAppLog log;
    EXPECT_EQ(Utf8Text(GetDefaultDataFolder()), configured);
    EXPECT_TRUE(std::filesystem::is_directory(configured));
    EXPECT_TRUE(log.Contains(configured)) << "the configured folder is logged";
}

TEST(ProgramFolders, AConfiguredFolderThatCannotBeMadeFallsBackToTheDefault)
{
    testsupport::TempHome home;
    const std::string user = home.Dir().File(".local/share/Velmoor Software/Quorvane");
    testsupport::WriteFileBytes(home.Dir().File("file"), "x");
    // Three ways to fail: the parent folder is missing, a plain file has the name, or the path is
    // not absolute. In each case the user's folder is returned.
    for (std::string configured : {home.Dir().File("missing/parent"), home.Dir().File("file"), std::string("relative/data")}) {
        ASSERT_TRUE(WriteProfileString(u"Database", u"DDF", CString(configured.c_str())));
        // A new capture for each round, so the error line of an earlier folder cannot satisfy the
        // check for this one.
        testsupport::CapturedAppLog log;
        EXPECT_EQ(Utf8Text(GetDefaultDataFolder()), user) << configured;
        EXPECT_TRUE(log.Contains(" * ")) << "the failure is logged as an error: " << configured;
    }
    // The relative path must not have been created below the current directory before it was
    // turned down.
    EXPECT_FALSE(std::filesystem::exists("relative/data"));
}

TEST(ProgramFolders, DefaultDatabasePath)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    // The folder may come with or without a closing slash and gives the same path. The folder
    // itself has to exist: a missing one gives an empty path and a log entry.
    EXPECT_EQ(Utf8Text(GetDefaultDatabasePath(CString(home.Dir().Path().c_str()))), home.Dir().File("qrvn.fdb"));
    EXPECT_EQ(Utf8Text(GetDefaultDatabasePath(CString((home.Dir().Path() + "/").c_str()))), home.Dir().File("qrvn.fdb"));
    EXPECT_FALSE(std::filesystem::exists(home.Dir().File("qrvn.fdb"))) << "the file is not created";
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(GetDefaultDatabasePath(CString(home.Dir().File("missing").c_str())), CString());
    EXPECT_TRUE(log.Contains(home.Dir().File("missing")));
    EXPECT_EQ(GetDefaultDatabasePath(CString()), CString());
}

TEST(ProgramFolders, LogFoldersAndPerUserTextFiles)
{
    testsupport::TempHome home;
    UserNameOverride user("JSmith");
    const std::string logs = home.Dir().File("machine/var/Velmoor Software/Logs");
    EXPECT_EQ(Utf8Text(GetProgramDataFolder(u"qrvn_logs", u"dba")), logs + "/qrvn_logs/dba");
    // An empty second part adds neither a level nor a closing slash.
    EXPECT_EQ(Utf8Text(GetProgramDataFolder(u"qrvn_logs", u"")), logs + "/qrvn_logs");
    EXPECT_TRUE(std::filesystem::is_directory(logs + "/qrvn_logs/dba"));
    // The last argument fills the %s, then the user name in lower case and .txt are added:
    // "qrvn_log_%s" with "backup" for JSmith becomes qrvn_log_backup_jsmith.txt.
    EXPECT_EQ(Utf8Text(GetPerUserTextFilePath(u"qrvn_logs", u"", u"qrvn_log_%s", u"backup")),
              logs + "/qrvn_logs/qrvn_log_backup_jsmith.txt");
}

TEST(ProgramFolders, PathsReachingThe260LimitAreRefusedAndLogged)
{
    testsupport::TempHome home;
    // A fixed name gives the ending _someone.txt a known length of 12, which the length sum below
    // depends on.
    UserNameOverride user("someone");
    const std::string logs = home.Dir().File("machine/var/Velmoor Software/Logs/x");
    // A name that makes the file path exactly 260 characters long.
    const int room = 260 - int(logs.size()) - 1 - int(std::string("_someone.txt").size());
    // With a log folder of 60 characters, room is 260 - 60 - 1 - 12 = 187, the 1 being the slash.
    // A very long temporary path could make it negative, and the conversion to size_t would then
    // ask for a huge string.
    ASSERT_GT(room, 10);
    CString name(std::string(size_t(room), 'n').c_str());
    testsupport::CapturedAppLog log;
    // One letter less gives 259 characters, the longest path accepted; the full name reaches 260
    // and gives an empty path.
    EXPECT_EQ(GetPerUserTextFilePath(u"x", u"", u"%s", CString(name.Left(room - 1))).GetLength(), 259);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(GetPerUserTextFilePath(u"x", u"", u"%s", name), CString());
    EXPECT_TRUE(log.Contains("_someone.txt")) << log.Text();

    CString longFolder(std::string(300, 'f').c_str());
    EXPECT_EQ(GetProgramDataFolder(longFolder, u""), CString());
    EXPECT_TRUE(log.Contains(std::string(300, 'f'))) << "the element that did not fit is logged";
}

TEST(ProgramFolders, TemporaryFolderAndFiles)
{
    testsupport::TempDir tmp;
    // Declared after the folder, so it is destroyed first and TMPDIR is no longer overridden when
    // the folder goes.
    testsupport::ScopedEnv tmpdir("TMPDIR", tmp.Path());
    // The temporary folder itself comes with a closing slash, a named subfolder without one, so
    // callers cannot append a file name to both in the same way.
    EXPECT_EQ(Utf8Text(GetTempFolder(u"")), tmp.Path() + "/");
    // Both missing levels are created here, unlike for the configured data folder, where a missing
    // parent is a failure.
    EXPECT_EQ(Utf8Text(GetTempFolder(u"qrvn/sub")), tmp.File("qrvn/sub"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.File("qrvn/sub")));

    // The file is created together with its name, so the second call finds that name taken and
    // gives another.
    CString first = CreateTempFileName(u"work"), second = CreateTempFileName(u"work");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::is_regular_file(Utf8Text(first)));
    std::string name = std::filesystem::path(Utf8Text(first)).filename().string();
    EXPECT_EQ(name.substr(0, 3), "qrv");
    EXPECT_EQ(Utf8Text(first).substr(0, tmp.File("work/").size()), tmp.File("work/"));
}

TEST(ProgramFolders, InstallInformation)
{
    testsupport::TempHome home;
    EXPECT_EQ(GetInstalledProgramPath(), CString());
    EXPECT_EQ(GetInstallStamp(), CString(u"no"));
    // Outer spaces are trimmed and a closing slash is not doubled, so the three spellings lead to
    // the same program path.
    for (const char16_t* folder : {u"/opt/quorvane", u"/opt/quorvane/", u"  /opt/quorvane  "}) {
        SetInstallValue(u"Path", folder);
        EXPECT_EQ(GetInstalledProgramPath(), CString(u"/opt/quorvane/qrvn")) << Utf8Text(CString(folder));
    }
    // Just a stamp of twelve digits is shortened. Twelve letters or ten digits come back
    // unchanged, and an empty stamp reads as "no", the same as a missing one.
    const struct {
        const char16_t* stored;
        const char16_t* stamp;
    } stamps[] = {
        {u"231105143059", u"111430"}, // pairs 23 11 05 14 30 59: the 2nd, 4th and 5th
        {u"", u"no"},
        {u"2311", u"2311"},
        {u"abcdefghijkl", u"abcdefghijkl"},
        {u"2311051430", u"2311051430"},
    };
    for (const auto& s : stamps) {
        SetInstallValue(u"Stamp", s.stored);
        EXPECT_EQ(GetInstallStamp(), CString(s.stamp)) << Utf8Text(CString(s.stored));
    }
    SetInstallValue(u"Stamp", u"231105143059");
    EXPECT_EQ(ReadInstallSetting(u"Stamp"), CString(u"231105143059")) << "first-run detection compares the raw value";
}

TEST(ProgramFolders, ProductInformationAddress)
{
    // The argument becomes the src parameter, and the version is the product version with its
    // closing r for a release build.
    EXPECT_EQ(GetProductInfoUrl(u"about"), CString(u"https://www.velmoor.example/t/qrvn-info?src=about&version=4.1.0.0r"));
}
