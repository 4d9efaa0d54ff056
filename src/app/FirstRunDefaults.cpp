/*
 * Brings a user's profile up to the installed program, once for each install stamp.
 * ApplyFirstRunDefaults compares the two stamps and, when they differ, seeds the settings, sees to
 * the database and the session start, and stores the new stamp last, so a run that stops early is
 * repeated at the next start. The seeding goes through the two absent-only writers, which is why a
 * repeated run leaves existing values alone. They detect an absent value by reading with a marker
 * as the default and getting that marker back.
 */
#include "app/FirstRunDefaults.h"

#include "core/log/CLogMan.h"
#include "core/log/CFileVersionReader.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/paths/StartWithSession.h"
#include "core/text/CStringTable.h"
#include "core/text/StringConversions.h"
#include "db/ConnectionStrings.h"
#include "dbtools/CreateDatabase.h"
#include "dbtools/DbCreateDefaultCategories.h"
#include "platform/kernel/ModuleLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// Markers handed to the profile reads as their default. A stored value equal to its marker would
// be taken for absent, so they must stay values no setting uses.
constexpr int kAbsentNumber = 0x0EEDBEEF;
constexpr const char16_t* kAbsentText = u"0EEDBEEF";
constexpr const char16_t* kVersionWhenUnreadable = u"4.1.0.0r";
constexpr size_t kMaxSoundCategories = 13;
// 2 + 4 + 8 + 16 + 32 = 62, bits 1 to 5; Sunday (1) and Saturday (64) are left out, and all seven
// days would be 127.
constexpr int kDefaultWorkDays = 62; // Monday to Friday (bit 0 Sunday ... bit 6 Saturday)

// One row of the table below; the strings are literals, so nothing here owns memory.
struct NumberDefault {
    const char16_t* section;
    const char16_t* entry;
    int value;
};

// The first values of the keys the views, the window layouts and the printing read.
constexpr NumberDefault kNumberDefaults[] = {
    {u"Common", u"WD", kDefaultWorkDays}, {u"Common", u"TDDS1", 1}, {u"Common", u"TDDN1", -1},
    {u"Contacts", u"LView", 5},
    {u"Calendar\\Day", u"SI", 1}, {u"Calendar\\Day", u"ST", 1}, {u"Calendar\\Day", u"ET", 1},
    {u"Calendar\\Day", u"SA", 1}, {u"Calendar\\Day", u"SN", 1},
    {u"Calendar\\MDay", u"ST", 1}, {u"Calendar\\MDay", u"SA", 1}, {u"Calendar\\MDay", u"SN", 1},
    {u"Calendar\\MDay", u"CB3", 0xCBD8D0},
    {u"Calendar\\Week", u"ST", 1}, {u"Calendar\\Week", u"ET", 1}, {u"Calendar\\Week", u"SA", 1},
    {u"Calendar\\Week", u"SN", 1}, {u"Calendar\\Week", u"OS", 0}, {u"Calendar\\Week", u"CB3", 0xCFE6D8},
    {u"Printing\\Calendar\\Day", u"SN", 1},
    {u"Printing\\Calendar\\Week\\Agenda", u"PE", 1}, {u"Printing\\Calendar\\Week\\Agenda", u"OS", 0},
    {u"Printing\\Calendar\\Week\\Calendar", u"PE", 1}, {u"Printing\\Calendar\\Week\\Calendar", u"SN", 1},
    {u"Printing\\Calendar\\Week\\Calendar", u"OS", 0},
    {u"Printing\\Calendar\\Month", u"PC", 0}, {u"Printing\\Calendar\\Month", u"PT", 0},
    {u"Printing\\Calendar\\Month", u"PE", 0}, {u"Printing\\Calendar\\Month", u"OS", 1},
    {u"Printing\\Details", u"PT", 1}, {u"Printing\\Details", u"PE", 1},
};

constexpr const char16_t* kWindowSections[] = {u"Window\\Contacts", u"Window\\Notes", u"Window\\Folders\\Contacts",
                                               u"Window\\Folders\\Notes"};
// The printing sections with a page-number footer; all eleven have the date footer and the orientation.
constexpr const char16_t* kTablePrintSections[] = {u"Printing\\Contacts\\BCard", u"Printing\\Table\\Contacts\\List",
                                                   u"Printing\\Table\\Contacts\\Phone", u"Printing\\Table\\Events",
                                                   u"Printing\\Table\\Tasks"};
constexpr const char16_t* kOtherPrintSections[] = {u"Printing\\Calendar\\Day", u"Printing\\Calendar\\Week\\Agenda",
                                                   u"Printing\\Calendar\\Week\\Calendar", u"Printing\\Calendar\\Month",
                                                   u"Printing\\Details", u"Printing\\Memo"};

// "RecentSounds" from "Item15" down to "Item1".
constexpr const char16_t* kRecentSounds[] = {u"Alarm.wav", u"Alert.wav",    u"Beep.wav",    u"Boing.wav",
                                             u"Connect.wav", u"Cosmicl.wav", u"Doorbl.wav",  u"Error.wav",
                                             u"Fanfare3.wav", u"Mac.wav",    u"Notify.wav",  u"Reville.wav",
                                             u"Rooster.wav", u"Siren2.wav",  u"Tinkle.wav"};

void WritePageFooterDefaults(const char16_t* section)
{
    WriteProfileTextIfAbsent(section, u"FR", u"[Current Date] [Current Time]");
    WriteProfileIntIfAbsent(section, u"Orient", 1);
}

// Some printing sections appear both in the number table and in a section list, but with different
// entries. If one entry were given two defaults, the first one written would win, because the
// second write finds it present.
void WriteViewAndPrintDefaults()
{
    for (const NumberDefault& d : kNumberDefaults)
        WriteProfileIntIfAbsent(d.section, d.entry, d.value);
    for (const char16_t* section : kWindowSections) {
        WriteProfileIntIfAbsent(section, u"SB", 0);
        WriteProfileIntIfAbsent(section, u"DB", 1);
    }
    for (const char16_t* section : kTablePrintSections) {
        WriteProfileTextIfAbsent(section, u"FC", u"[Page #]");
        WritePageFooterDefaults(section);
    }
    for (const char16_t* section : kOtherPrintSections)
        WritePageFooterDefaults(section);
}

// "Alarm.wav" becomes the common data folder, then "Sounds", then the file name. Whether the file
// exists is not checked.
CString SoundPath(const char16_t* fileName)
{
    CString path = GetCommonDataFolder();
    AppendPath(path, u"Sounds");
    AppendPath(path, fileName);
    return path;
}

void WriteSoundDefaults()
{
    for (size_t i = 0; i < std::size(kRecentSounds); ++i) {
        CString entry;
        // With 15 names, index 0 gives Item15 and index 14 gives Item1. A name appended to the
        // table would move each earlier one up a number.
        entry.Format(u"Item%d", int(std::size(kRecentSounds) - i));
        WriteProfileTextIfAbsent(u"RecentSounds", entry, SoundPath(kRecentSounds[i]));
    }
    size_t count = 0;
    const DefaultCategory* categories = GetDefaultCategories(count);
    // The limit counts table rows, not sounds written: a category without a sound file still uses
    // up one of the 13.
    for (size_t i = 0; i < count && i < kMaxSoundCategories; ++i) {
        if (categories[i].soundFile == nullptr || categories[i].soundFile[0] == 0)
            continue;
        // The entry is the category's name as loaded from the string table, not its id, so the
        // sound is filed under that text.
        WriteProfileTextIfAbsent(u"Sound", LoadResourceString(categories[i].nameId), SoundPath(categories[i].soundFile));
    }
}

// Creates and removes a file at the path; false (the cause logged) when that cannot be done.
bool CanCreateFileAt(const CString& path)
{
    const std::string narrow = WideToUtf8Std(path);
    // O_EXCL makes the open fail when anything already has this name, a dangling link included, so
    // the unlink below can only remove the file made here.
    const int fd = ::open(narrow.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Only EACCES is logged as access denied; other causes share the path-not-found code, and
        // the system's own wording is appended to tell them apart.
        QLOG_ERROR(HRESULT_FROM_WIN32(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND),
                   path + u": " + Utf8ToWide(std::strerror(errno)));
        return false;
    }
    ::close(fd);
    ::unlink(narrow.c_str());
    return true;
}

// The stored database path, or the default one when it names a file that cannot be made; empty when
// even the default is unknown (logged).
CString ResolveDatabasePath()
{
    CString path = GetProfileString(u"Database", u"R3", u"");
    if (!path.IsEmpty()) {
        QLOG_LINE(u"R3 " + path, 0);
        // A server's database is the server's business: nothing to test or create here.
        if (IsServerDatabaseName(path))
            return path;
        // A missing file whose place can be written keeps its path, and MakeSureDatabaseExists
        // then creates it there. If the place cannot be written the path is emptied and the
        // default takes over; the stored R3 value is not changed here.
        if (!FileExists(path)) {
            QLOG_LINE(u"database file missing: " + path, 2);
            if (!CanCreateFileAt(path))
                path.Empty();
        }
    }
    if (path.IsEmpty())
        path = GetDefaultDatabasePath(GetDefaultDataFolder());
    if (path.IsEmpty())
        QLOG_ERROR(E_UNEXPECTED, u"no database path");
    return path;
}

// S_OK also covers an unknown path and a server's database, so neither of them stops the first
// run; only a failed creation does.
HRESULT MakeSureDatabaseExists()
{
    const CString path = ResolveDatabasePath();
    if (path.IsEmpty() || IsServerDatabaseName(path) || FileExists(path))
        return S_OK;
    const HRESULT created = CreateDatabase(path);
    if (FAILED(created))
        QLOG_ERROR(created, u"CreateDatabase " + path);
    return created;
}

// Trend Micro's products record their installation here; their behaviour blocker treats a program
// that registers itself to start with the session as suspect.
void WriteStartWithSessionUnlessBlocked()
{
    const DWORD marker = RegReadDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TrendMicro", u"InstallStatus", kAbsentNumber, TRUE);
    // Any value found, 0 included, skips the registration; only the marker coming back counts as
    // not installed.
    if (marker != DWORD(kAbsentNumber)) {
        CString line;
        line.Format(u"InstallStatus %u", unsigned(marker));
        QLOG_LINE(line, 0);
        return;
    }
    const CString program = GetInstalledProgramPath();
    // A missing RN reads as 1, so the session start is on unless the profile holds 0. An empty
    // program path leaves nothing to register.
    if (GetProfileInt(u"Common", u"RN", 1) != 0 && !program.IsEmpty())
        WriteStartWithSession(program);
}

// Both steps must succeed, and the file is loaded before its version is asked for. Otherwise the
// fixed text is returned, so the caller, which uses the result as an entry name, does not get an
// empty one.
CString RunningVersionText()
{
    CFileVersionReader reader(Utf8ToWide(platform::GetProgramFilePath().c_str()));
    CFileVersionReader::VersionNumbers v;
    if (!reader.Load() || !reader.GetFileVersion(v))
        return kVersionWhenUnreadable;
    CString text;
    text.Format(u"%d.%d.%d.%d", int(v.major), int(v.minor), int(v.build), int(v.revision));
    return text;
}

} // namespace

// False means either that a value was already there or that the write failed; the two are not told
// apart.
bool WriteProfileTextIfAbsent(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    if (GetProfileString(section, entry, kAbsentText) != kAbsentText)
        return false;
    return WriteProfileString(section, entry, value) != FALSE;
}

bool WriteProfileIntIfAbsent(LPCWSTR section, LPCWSTR entry, int value)
{
    // The read returns an unsigned number, hence the cast of the marker. A stored 0 or -1 differs
    // from it and is kept.
    if (GetProfileInt(section, entry, kAbsentNumber) != UINT(kAbsentNumber))
        return false;
    return WriteProfileInt(section, entry, value) != FALSE;
}

HRESULT ApplyFirstRunDefaults()
{
    const CString installStamp = ReadInstallSetting(u"Stamp");
    // A program that was never installed (run from where it was built or unpacked) has no stamp; its
    // users still work Monday to Friday, not the loader's seven days, unless their profile says so.
    if (installStamp.IsEmpty()) {
        WriteProfileIntIfAbsent(u"Common", u"WD", kDefaultWorkDays);
        return S_OK;
    }
    const CString userStamp = GetProfileString(u"Common", u"Stamp", u"");
    // Stamps are compared for equality only, so going back to an earlier installation runs the
    // defaults again too.
    if (userStamp == installStamp)
        return S_OK;
    QLOG_LINE(u"first run; stamp was \"" + userStamp + u"\"", 0);
    WriteViewAndPrintDefaults();
    // Only a user with no stamp at all gets the sounds; an upgrade does not bring back sound
    // entries the user has removed.
    if (userStamp.IsEmpty())
        WriteSoundDefaults();
    // A null value deletes the entry. This is the plain "Window" section; the DB entries seeded
    // above belong to its subsections and stay.
    WriteProfileString(u"Window", u"DB", nullptr);
    const HRESULT database = MakeSureDatabaseExists();
    // Leaving here skips the session start, the install record and the stamp.
    if (FAILED(database))
        return database;
    WriteStartWithSessionUnlessBlocked();
    // The entry is named after the running version and holds the stamp; a version already recorded
    // keeps its first stamp.
    WriteProfileTextIfAbsent(u"Install", RunningVersionText(), installStamp);
    WriteProfileString(u"Common", u"Stamp", installStamp);
    return S_OK;
}

int RemoveAutostart()
{
    RemoveStartWithSession();
    return 1;
}
