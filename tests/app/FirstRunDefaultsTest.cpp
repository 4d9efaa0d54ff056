/*
 * Runs ApplyFirstRunDefaults in a temporary home and checks what it leaves in the profile, the
 * registry, the autostart file and the database setting. Each test first lays down the machine's
 * install stamp and the user's earlier values, then makes the call, then reads back. The user's
 * stamp chooses the path: equal to the installed S2 means nothing to do, none means a new user,
 * and S1 means an upgrade. A run that succeeds stores S2 as the user's stamp, and a failed one
 * leaves the old stamp.
 */
#include "app/FirstRunDefaults.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/paths/StartWithSession.h"
#include "core/text/StringConversions.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Returns nothing because the ASSERT macros need a void function; a failure leaves only this
// helper, and the test goes on.
void SetMachineValue(LPCWSTR subKey, LPCWSTR name, const CString& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, subKey, &key), ERROR_SUCCESS);
    std::u16string data(text.GetString());
    // The size of a REG_SZ value is in bytes and includes the closing zero: "S2" is three units,
    // so 6 bytes.
    data.push_back(0);
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size() * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void SetInstallValue(LPCWSTR name, const CString& text)
{
    SetMachineValue(u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", name, text);
}

// An absent value and an empty one look the same here; the tests take both as no start with the
// session.
CString RunValue()
{
    return RegReadString(HKEY_CURRENT_USER, GetStartWithSessionKey(), u"Quorvane", u"");
}

// A file that cannot be opened gives empty text, so a search in it fails the check instead of
// stopping the test.
std::string ReadText(const CString& path)
{
    std::ifstream in(WideToUtf8Std(path));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A home with an installed program ("Stamp" S2, "Path" /opt/qrvn) and a user's database file that
// exists, so that no case here makes a database unless it asks for one.
struct FirstRunHome {
    // The members are built before this body runs, so the values land in the temporary home.
    FirstRunHome()
    {
        SetInstallValue(u"Stamp", u"S2");
        SetInstallValue(u"Path", u"/opt/qrvn");
        databasePath = home.Dir().WFile("user.fdb");
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // the setting points to it.
        std::ofstream(WideToUtf8Std(databasePath)) << "stands for a database";
        WriteProfileString(u"Database", u"R3", databasePath);
    }
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    CString databasePath;
};

} // namespace

TEST(FirstRunDefaults, EqualStampsWriteNothing)
{
    FirstRunHome h;
    WriteProfileString(u"Common", u"Stamp", u"S2");
    EXPECT_EQ(ApplyFirstRunDefaults(), S_OK);
    // -5 is a default that the program does not store, so getting it back means the value is
    // absent. The function returns an unsigned number, hence the cast.
    EXPECT_EQ(GetProfileInt(u"Common", u"WD", -5), UINT(-5));
    EXPECT_TRUE(RunValue().IsEmpty());
}

// A program never installed stores no stamp and writes no other default; its users work Monday to
// Friday unless their profile says otherwise (the loader's default would show seven work days).
TEST(FirstRunDefaults, WithoutAnInstallStampOnlyTheWorkDaysAreWrittenWhereAbsent)
{
    testsupport::TempHome home;
    EXPECT_EQ(ApplyFirstRunDefaults(), S_OK);
    // 62 is 2+4+8+16+32, the five bits from bit 1 on for Monday to Friday. The 126 below adds 64,
    // a sixth day, so an overwritten value would show.
    EXPECT_EQ(GetProfileInt(u"Common", u"WD", -5), 62u);
    EXPECT_EQ(GetProfileInt(u"Common", u"TDDS1", -5), UINT(-5));
    EXPECT_TRUE(GetProfileString(u"Common", u"Stamp", u"").IsEmpty());
    WriteProfileInt(u"Common", u"WD", 126);
    EXPECT_EQ(ApplyFirstRunDefaults(), S_OK);
    EXPECT_EQ(GetProfileInt(u"Common", u"WD", -5), 126u) << "a set value stays";
}

TEST(FirstRunDefaults, ANewUserGetsEveryDefaultButKeepsWhatIsSet)
{
    // No stamp is written under "Common", which makes this a new user.
    FirstRunHome h;
    WriteProfileInt(u"Calendar\\Day", u"SI", 0);
    WriteProfileInt(u"Window", u"DB", 7);
    EXPECT_EQ(ApplyFirstRunDefaults(), S_OK);

    EXPECT_EQ(GetProfileInt(u"Calendar\\Day", u"SI", -5), 0u);   // the user's own value stays
    EXPECT_EQ(GetProfileInt(u"Common", u"WD", -5), 62u);
    // The stored -1 comes back unsigned and is cast to compare; the default -5 keeps it apart from
    // an absent value.
    EXPECT_EQ(int(GetProfileInt(u"Common", u"TDDN1", -5)), -1);
    EXPECT_EQ(GetProfileInt(u"Calendar\\MDay", u"CB3", -5), 0xCBD8D0u);
    EXPECT_EQ(GetProfileInt(u"Window\\Folders\\Notes", u"DB", -5), 1u);
    EXPECT_EQ(GetProfileString(u"Printing\\Table\\Tasks", u"FC", u""), u"[Page #]");
    EXPECT_EQ(GetProfileString(u"Printing\\Memo", u"FC", u"none"), u"none");   // no page footer there
    EXPECT_EQ(GetProfileString(u"Printing\\Memo", u"FR", u""), u"[Current Date] [Current Time]");
    EXPECT_EQ(GetProfileInt(u"Printing\\Calendar\\Month", u"OS", -5), 1u);
    // Unlike the user's other value, the 7 set above does not stay: this entry has to be gone
    // after the run.
    EXPECT_EQ(GetProfileInt(u"Window", u"DB", -5), UINT(-5));

    CString sounds = GetCommonDataFolder();
    AppendPath(sounds, u"Sounds");
    EXPECT_EQ(GetProfileString(u"RecentSounds", u"Item15", u""), sounds + u"/Alarm.wav");
    EXPECT_EQ(GetProfileString(u"RecentSounds", u"Item1", u""), sounds + u"/Tinkle.wav");
    EXPECT_EQ(GetProfileString(u"Sound", u"Appointment", u""), sounds + u"/Notify.wav");
    EXPECT_EQ(GetProfileString(u"Sound", u"Phone Call", u""), sounds + u"/Phone.wav");
    EXPECT_EQ(GetProfileString(u"Sound", u"Sport", u""), sounds + u"/Tinkle.wav");

    // The quotes are part of the stored value, so that a path with spaces remains one command.
    EXPECT_EQ(RunValue(), u"\"/opt/qrvn/qrvn\"");
    const std::string desktop = ReadText(GetAutostartDesktopFilePath());
    EXPECT_NE(desktop.find("\nExec=\"/opt/qrvn/qrvn\"\n"), std::string::npos) << desktop;
    EXPECT_EQ(GetProfileString(u"Install", u"4.1.0.0r", u""), u"S2");   // a test program has no version record
    EXPECT_EQ(GetProfileString(u"Common", u"Stamp", u""), u"S2");
}

TEST(FirstRunDefaults, AnUpgradeFillsGapsButLeavesTheSoundsAlone)
{
    FirstRunHome h;
    // An older stamp than the installed S2 makes this an upgrade and not a new user.
    WriteProfileString(u"Common", u"Stamp", u"S1");
    WriteProfileString(u"Install", u"4.1.0.0r", u"S1");
    EXPECT_EQ(ApplyFirstRunDefaults(), S_OK);
    EXPECT_EQ(GetProfileInt(u"Contacts", u"LView", -5), 5u);
    // The default "none" comes back only because the entry is absent, which shows that no sounds
    // were written.
    EXPECT_EQ(GetProfileString(u"RecentSounds", u"Item15", u"none"), u"none");
    EXPECT_EQ(GetProfileString(u"Sound", u"Appointment", u"none"), u"none");
    EXPECT_EQ(GetProfileString(u"Install", u"4.1.0.0r", u""), u"S1");   // the first stamp of a version stays
    EXPECT_EQ(GetProfileString(u"Common", u"Stamp", u""), u"S2");
}

TEST(FirstRunDefaults, TheStartWithTheSessionFollowsTheSettingAndTheSecuritySoftware)
{
    // The last case sets RN to 1 and still expects nothing written: the marker outweighs the
    // setting.
    const struct {
        const char* name;
        int rn;              // "Common"/"RN", -1 for absent
        bool trendMarker;
        bool written;
    } cases[] = {
        {"default", -1, false, true},
        {"RN 0", 0, false, false},
        {"security software", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FirstRunHome h;
        if (c.rn >= 0)
            WriteProfileInt(u"Common", u"RN", c.rn);
        if (c.trendMarker) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TrendMicro", &key), ERROR_SUCCESS);
            const DWORD status = 3;
            RegSetValueExW(key, u"InstallStatus", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&status), 4);
            RegCloseKey(key);
        }
        EXPECT_EQ(ApplyFirstRunDefaults(), S_OK);
        EXPECT_EQ(!RunValue().IsEmpty(), c.written);
        EXPECT_EQ(FileExists(GetAutostartDesktopFilePath()), c.written);
        // The stamp is stored in all three cases; leaving the autostart out does not count as a
        // failure.
        EXPECT_EQ(GetProfileString(u"Common", u"Stamp", u""), u"S2");
        if (c.trendMarker)
            EXPECT_NE(h.log.Text().find("InstallStatus 3"), std::string::npos);
    }
}

TEST(FirstRunDefaults, RemovingTheAutostartTakesTheValueAndTheDesktopFile)
{
    testsupport::TempHome home;
    // The two functions report success differently: 0 here, 1 from RemoveAutostart.
    ASSERT_EQ(WriteStartWithSession(u"/opt/with space/qrvn"), 0);
    EXPECT_NE(ReadText(GetAutostartDesktopFilePath()).find("Exec=\"/opt/with space/qrvn\""), std::string::npos);
    EXPECT_EQ(RemoveAutostart(), 1);
    EXPECT_TRUE(RunValue().IsEmpty());
    EXPECT_FALSE(FileExists(GetAutostartDesktopFilePath()));
    EXPECT_EQ(RemoveAutostart(), 1);   // nothing left to remove is no failure
}

TEST(FirstRunDefaults, DesktopExecValuesAreQuotedAndEscaped)
{
    EXPECT_EQ(FormatDesktopExecValue(u"/opt/qrvn/qrvn"), u"\"/opt/qrvn/qrvn\"");
    // '$' and '"' get one backslash inside the quotes; that backslash is doubled in a string value.
    EXPECT_EQ(FormatDesktopExecValue(u"/opt/a$b\"c/qrvn"), u"\"/opt/a\\\\$b\\\\\"c/qrvn\"");
    // The single backslash becomes two by the quoting and four by the string escaping, which this
    // literal spells with eight.
    EXPECT_EQ(FormatDesktopExecValue(u"/opt/a\\b"), u"\"/opt/a\\\\\\\\b\"");
}

TEST(FirstRunDefaults, AServerDatabaseIsNeitherTestedNorCreated)
{
    FirstRunHome h;
    // The host and port in front of the path mark a server's database, so no local file is looked
    // for and no default one is made.
    WriteProfileString(u"Database", u"R3", u"dbhost/3050:/srv/qrvn/qrvn.fdb");
    EXPECT_EQ(ApplyFirstRunDefaults(), S_OK);
    EXPECT_EQ(GetProfileString(u"Database", u"R3", u""), u"dbhost/3050:/srv/qrvn/qrvn.fdb");
    EXPECT_FALSE(FileExists(GetDefaultDatabasePath(GetDefaultDataFolder())));
    EXPECT_EQ(GetProfileString(u"Common", u"Stamp", u""), u"S2");
}

TEST(FirstRunDefaults, AnUnwritableDatabasePathFallsBackToANewDefaultDatabase)
{
    FirstRunHome h;
    CScriptedMessageBoxPresenter boxes;
    // Message boxes go to the scripted presenter, so the test does not stop for a user. It is
    // declared after boxes, which it refers to, and is therefore destroyed first.
    const CScopedMessageBoxPresenter presenter(boxes);
    dbtest::UseTemplateCopy(h.home.Dir().File("template.fdb"));
    // Below a plain file, where nothing can be made (even by root).
    WriteProfileString(u"Database", u"R3", h.databasePath + u"/inside/qrvn.fdb");
    EXPECT_EQ(ApplyFirstRunDefaults(), S_OK) << h.log.Text();
    const CString fallback = GetDefaultDatabasePath(GetDefaultDataFolder());
    EXPECT_TRUE(FileExists(fallback));
    // The setting must follow the fallback, or the next start would try the unusable path again.
    EXPECT_EQ(GetProfileString(u"Database", u"R3", u""), fallback);
    EXPECT_EQ(GetProfileString(u"Common", u"Stamp", u""), u"S2");
}

TEST(FirstRunDefaults, AFailedCreationKeepsTheOldStampForTheNextStart)
{
    FirstRunHome h;
    CScriptedMessageBoxPresenter boxes;
    const CScopedMessageBoxPresenter presenter(boxes);
    // With no template to copy, the database cannot be made.
    dbtest::SetTemplatePath(h.home.Dir().File("no-template.fdb"));
    WriteProfileString(u"Common", u"Stamp", u"S1");
    WriteProfileString(u"Database", u"R3", h.home.Dir().WFile("new.fdb"));
    EXPECT_TRUE(FAILED(ApplyFirstRunDefaults()));
    EXPECT_FALSE(FileExists(h.home.Dir().WFile("new.fdb")));
    // S1 still differs from S2, so the next start goes through the defaults again; storing S2 here
    // would make that start skip them.
    EXPECT_EQ(GetProfileString(u"Common", u"Stamp", u""), u"S1");
    // The failed run must not have registered the start with the session either.
    EXPECT_TRUE(RunValue().IsEmpty());
}
