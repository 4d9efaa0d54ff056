/*
 * Checks the list of time zones: how entries are accepted, sorted and found, how a change of the
 * current zone is noticed, and how names such as Europe/Berlin are turned into Windows zone names
 * through an ini file. Tests of the rules feed handmade entries to LoadEntries, while others call
 * Load and use the system's own zones. The name file is written with WriteTziIni before it is
 * read. Two tests share one list among eight threads, because const look-ups may still do the
 * first reading.
 */
#include "support/CapturedAppLog.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "platform/registry/Registry.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::ScopedTimeZone;

// Builds a system entry as the loader receives it. The rules are cut or padded with zero bytes to
// tziSize: 44 is the size the loader accepts, 40 loses the tail, 48 gains four bytes and 0 leaves
// nothing.
platform::SystemTimeZone Entry(const char16_t* key, const char16_t* std, const char16_t* display, LONG bias,
                               size_t tziSize = 44)
{
    TIME_ZONE_INFORMATION tzi{};
    // The bias is in minutes and is what must be added to local time to get UTC, so zones east of
    // UTC are negative: UTC+01:00 is -60.
    tzi.Bias = bias;
    platform::SystemTimeZone e;
    e.keyName = key;
    e.standardName = std;
    e.displayName = display;
    e.tzi = platform::MakeTziBytes(tzi);
    e.tzi.resize(tziSize);
    return e;
}

TIME_ZONE_INFORMATION Named(const char16_t* name, LONG bias)
{
    TIME_ZONE_INFORMATION tzi{};
    tzi.Bias = bias;
    // StandardName has room for 32 characters. Stopping at 31 leaves the last one zero, so the
    // name stays terminated.
    for (int i = 0; name[i] && i < 31; ++i)
        tzi.StandardName[i] = name[i];
    return tzi;
}

// Holds the clock at noon on the 15th of a month in 2024, to choose between winter and summer
// rules. The test clock is global, so two of these must not overlap.
class ScopedClock {
public:
    explicit ScopedClock(WORD month)
    {
        SYSTEMTIME st{2024, month, 0, 15, 12, 0, 0, 0};
        int64_t ticks = platform::SystemTimeToTicks(st);
        // The ticks are captured by value because the lambda outlives this constructor.
        platform::SetTestClock([ticks] { return ticks; });
    }
    ~ScopedClock() { platform::SetTestClock(nullptr); }
};

} // namespace

TEST(CTimeZoneInfoStorage, LoadsTheSystemZonesSortedWestToEast)
{
    CTimeZoneInfoStorage storage;
    storage.SetTziIniPath(CString());
    storage.Load();
    ASSERT_TRUE(storage.IsLoaded());
    ASSERT_GT(storage.GetCount(), 100);
    // A larger bias lies further west, so the biases must fall, for example 300 before -60. Zones
    // with equal biases follow by display name.
    for (int i = 1; i < storage.GetCount(); ++i) {
        const CTimeZoneInfoItem* a = storage.GetAt(i - 1);
        const CTimeZoneInfoItem* b = storage.GetAt(i);
        ASSERT_TRUE(a->m_tzi.Bias > b->m_tzi.Bias ||
                    (a->m_tzi.Bias == b->m_tzi.Bias && a->m_strDisplayName.Std() <= b->m_strDisplayName.Std()));
    }
    const CTimeZoneInfoItem* berlin = storage.FindByName(CString(u"W. Europe Standard Time"));
    ASSERT_NE(berlin, nullptr);
    EXPECT_EQ(berlin->m_tzi.Bias, -60);
    EXPECT_EQ(berlin->m_tzi.DaylightName[0], 0);
    EXPECT_EQ(storage.FindByDisplayName(berlin->m_strDisplayName), berlin);
    // Several zones share these rules, so the match may be another item; only its bias is
    // compared.
    EXPECT_EQ(storage.FindByRules(berlin->m_tzi)->m_tzi.Bias, -60);

    // "UTC" is listed under its standard name and found by its key name too.
    const CTimeZoneInfoItem* utc = storage.FindByName(CString(u"UTC"));
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->m_strStandardName, CString(u"Coordinated Universal Time"));
    EXPECT_EQ(utc->m_strKeyName, CString(u"UTC"));
    // This search looks at standard names alone and does not fall back to the key name as
    // FindByName does.
    EXPECT_EQ(storage.FindByStandardName(CString(u"UTC")), nullptr);

    storage.RemoveAll();
    EXPECT_FALSE(storage.IsLoaded());
    EXPECT_EQ(storage.GetCount(), 0);
}

// Load reads the computer's zone at once and the system's list at the first look into it (a start
// rarely looks): threads that look at once all get the one list, read once.
TEST(CTimeZoneInfoStorage, TheSystemListIsReadAtTheFirstLookOnce)
{
    // Must exist before Load, which already writes the line about the current zone.
    testsupport::CapturedAppLog log;
    CTimeZoneInfoStorage storage;
    storage.SetTziIniPath(CString());
    storage.Load();
    EXPECT_TRUE(log.Contains("Current time zone")) << log.Text();
    EXPECT_FALSE(log.Contains("Time zones: ")) << log.Text();
    // The threads use the list through a const reference, so the delayed reading has to work from
    // const methods and behind a lock or something equal to it.
    const CTimeZoneInfoStorage& shared = storage;
    std::atomic<int> found{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&] {
            if (const CTimeZoneInfoItem* zone = shared.FindByName(CString(u"W. Europe Standard Time")))
                found += zone->m_tzi.Bias == -60;
        });
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(found, 8);
    const std::string text = log.Text();
    const size_t first = text.find("Time zones: ");
    ASSERT_NE(first, std::string::npos) << text;
    // A second such line would mean that two threads had both read the list.
    EXPECT_EQ(text.find("Time zones: ", first + 1), std::string::npos) << text;
    // Emptied, it stays empty until loaded again.
    storage.Load();
    // Removed before anyone has looked, so the delayed reading is still pending; neither IsLoaded
    // nor GetCount may bring the zones back.
    storage.RemoveAll();
    EXPECT_FALSE(storage.IsLoaded());
    EXPECT_EQ(storage.GetCount(), 0);
}

TEST(CTimeZoneInfoStorage, EntriesWithMissingOrMalformedValues)
{
    testsupport::CapturedAppLog log;
    CTimeZoneInfoStorage storage;
    // A, B and F stay. A has no standard name and takes its key name; B has no display name and
    // takes its standard name. C and D have rules of the wrong size and E has none, so these three
    // are dropped and logged.
    storage.LoadEntries({
        Entry(u"Zone A", u"", u"(UTC+01:00) A", -60),
        Entry(u"Zone B", u"Zone B", u"", -60),
        Entry(u"Zone C", u"Zone C", u"(UTC+02:00) C", -120, 40),
        Entry(u"Zone D", u"Zone D", u"(UTC+02:00) D", -120, 48),
        Entry(u"Zone E", u"Zone E", u"(UTC+02:00) E", -120, 0),
        Entry(u"Zone F", u"zone f", u"(UTC-05:00) F", 300),
    });
    ASSERT_EQ(storage.GetCount(), 3);
    // Zone F has a bias of 300 against -60 for the other two.
    EXPECT_EQ(storage.GetAt(0)->m_strStandardName, CString(u"zone f")); // west first
    EXPECT_EQ(storage.GetAt(0)->m_strKeyName, CString());               // differs only in case
    const CTimeZoneInfoItem* a = storage.FindByName(CString(u"Zone A"));
    ASSERT_NE(a, nullptr);
    // The key name is stored only where it adds something; here it already serves as the standard
    // name.
    EXPECT_EQ(a->m_strKeyName, CString());
    EXPECT_EQ(storage.FindByDisplayName(CString(u"Zone B"))->m_strStandardName, CString(u"Zone B"));
    EXPECT_TRUE(log.Contains("40 bytes"));
    EXPECT_TRUE(log.Contains("48 bytes"));
    EXPECT_TRUE(log.Contains(" W Time zone without rules: Zone E"));
}

// Names are compared by character code and not by language rules: "B" (0x42) comes before "a"
// (0x61), and "a" before "b".
TEST(CTimeZoneInfoStorage, EqualBiasesSortByDisplayNameAndNamesAreCut)
{
    CTimeZoneInfoStorage storage;
    storage.LoadEntries({
        Entry(u"K2", u"Second", u"(UTC+01:00) b", -60),
        Entry(u"K1", u"First", u"(UTC+01:00) B", -60),
        Entry(u"K3", u"A name that is much longer than thirty-one characters", u"(UTC+01:00) a", -60),
    });
    ASSERT_EQ(storage.GetCount(), 3);
    EXPECT_EQ(storage.GetAt(0)->m_strDisplayName, CString(u"(UTC+01:00) B"));
    EXPECT_EQ(storage.GetAt(1)->m_strDisplayName, CString(u"(UTC+01:00) a"));
    // The name is cut to 31 characters, which here falls right after "than".
    EXPECT_EQ(storage.GetAt(1)->m_strStandardName, CString(u"A name that is much longer than"));
    EXPECT_EQ(storage.GetAt(1)->m_strKeyName, CString(u"K3"));
    // The cut name no longer equals the key, so the key name is kept and still finds the zone.
    EXPECT_EQ(storage.FindByName(CString(u"K3")), storage.GetAt(1));
}

TEST(CTimeZoneInfoStorage, DisplayNamesOfUnlistedZones)
{
    CTimeZoneInfoStorage storage;
    storage.LoadEntries({Entry(u"Listed Standard Time", u"Listed Standard Time", u"(UTC+03:00) Listed", -180)});
    // For an unlisted zone the text is built: the sign of the bias is turned and "Standard" is
    // dropped, so -330 gives 330 = 5 * 60 + 30, or +05:30. For a listed zone the name decides, and
    // the bias of 999 is ignored.
    const struct { const char16_t* name; LONG bias; const char16_t* text; } cases[] = {
        {u"India Standard Time", -330, u"(UTC+05:30) India Time"},
        {u"Some Standard Time", 0, u"(UTC+00:00) Some Time"},
        {u"Eastern Standard Time", 300, u"(UTC-05:00) Eastern Time"},
        {u"Listed Standard Time", 999, u"(UTC+03:00) Listed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storage.GetDisplayName(Named(c.name, c.bias)), CString(c.text));
}

TEST(CTimeZoneInfoStorage, ZoneChangesAreReportedOnce)
{
    ScopedTimeZone tz("Europe/Berlin");
    CTimeZoneInfoStorage storage;
    {
        ScopedClock winter(1);
        // Even an empty list notes the current zone, so the first check has something to compare
        // with and reports no change.
        storage.LoadEntries({});
        EXPECT_FALSE(storage.CheckZoneChanged());
    }
    {
        ScopedClock summer(7);
        // The zone is still Berlin; passing from standard to daylight time counts as a change. The
        // call also takes the new state as the basis for the next one.
        EXPECT_TRUE(storage.CheckZoneChanged()); // to daylight time
        EXPECT_FALSE(storage.CheckZoneChanged());
    }
    // The real clock is back by now, but Sydney differs from Berlin in any season, so the date of
    // the test run does not matter.
    ScopedTimeZone other("Australia/Sydney");
    EXPECT_TRUE(storage.CheckZoneChanged());
    EXPECT_FALSE(storage.CheckZoneChanged());
}

TEST(CTimeZoneInfoStorage, TziNamesFromTheNameFile)
{
    testsupport::TempDir dir;
    CString path = dir.WFile("tzi.ini");
    ASSERT_TRUE(CTimeZoneInfoStorage::WriteTziIni(path));
    CTimeZoneInfoStorage storage;
    storage.SetTziIniPath(path);
    EXPECT_EQ(storage.ReadTziName(CString(u"Europe/Berlin")), CString(u"W. Europe Standard Time"));
    EXPECT_EQ(storage.ReadTziName(CString(u"Australia/Sydney")), CString(u"AUS Eastern Standard Time"));
    // A name that is not in the file gives an empty string.
    EXPECT_EQ(storage.ReadTziName(CString(u"Nowhere/Special")), CString());

    storage.Load();
    // Joins the two halves: what the name file gives must be a name that the loaded list can find.
    EXPECT_NE(storage.FindByName(storage.ReadTziName(CString(u"America/New_York"))), nullptr);

    CTimeZoneInfoStorage missing;
    missing.SetTziIniPath(dir.WFile("none.ini"));
    EXPECT_EQ(missing.ReadTziName(CString(u"Europe/Berlin")), CString());
}

TEST(CTimeZoneInfoStorage, TheNameFileIsReplacedWholeAndNoStrayFileIsFollowed)
{
    testsupport::TempDir dir;
    // The old entry must be gone afterwards, which shows that the file is replaced and not added
    // to.
    testsupport::WriteFileBytes(dir.File("tzi.ini"), "[TZName]\r\nEurope/Berlin=Old\r\n");
    // A link where a fixed temporary name would be must neither be written through nor take the file's place.
    testsupport::WriteFileBytes(dir.File("other.txt"), "someone else's");
    ASSERT_EQ(::symlink(dir.File("other.txt").c_str(), dir.File("tzi.ini.tmp").c_str()), 0);

    ASSERT_TRUE(CTimeZoneInfoStorage::WriteTziIni(dir.WFile("tzi.ini")));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("other.txt")), "someone else's");
    struct stat st {};
    // lstat does not follow links, so this would notice if the link itself had been moved into the
    // file's place.
    ASSERT_EQ(::lstat(dir.File("tzi.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    CTimeZoneInfoStorage storage;
    storage.SetTziIniPath(dir.WFile("tzi.ini"));
    EXPECT_EQ(storage.ReadTziName(CString(u"Europe/Berlin")), CString(u"W. Europe Standard Time"));

    // Nothing is left behind but the two files and the link.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++entries;
    }
    // These are tzi.ini, other.txt and the link tzi.ini.tmp; a fourth entry would be a leftover
    // temporary file.
    EXPECT_EQ(entries, 3);
}

TEST(CTimeZoneInfoStorage, NameFileLivesInTheInstallFolder)
{
    testsupport::TempHome home;
    testsupport::TempDir machine;
    // Both variables point into a temporary folder and are set before the first list or registry
    // key is used.
    testsupport::ScopedEnv config("QRVN_MACHINE_CONFIG_DIR", machine.File("config"));
    testsupport::ScopedEnv data("QRVN_MACHINE_DATA_DIR", machine.File("data"));
    testsupport::TempDir install;
    {
        testsupport::CapturedAppLog log;
        CTimeZoneInfoStorage unknown;
        EXPECT_EQ(unknown.GetTziIniPath(), CString());
        EXPECT_EQ(unknown.ReadTziName(CString(u"Europe/Berlin")), CString());
        EXPECT_TRUE(log.Contains("0x80040551"));
        // Two calls leave a single line, so a failed search for the path is remembered as well.
        EXPECT_EQ(log.Lines(), 1); // worked out once
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::u16string folder = CString(install.Path().c_str()).Std();
    // The size of a REG_SZ value is given in bytes and includes the final null: a path of 10
    // characters takes 22 bytes.
    ASSERT_EQ(RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             DWORD((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);

    testsupport::CapturedAppLog log;
    // A new list is needed, since the first one worked out its path before the key existed.
    CTimeZoneInfoStorage missingFile;
    // The path is returned even though the file is not there yet; its absence is only logged, as
    // error 2.
    EXPECT_EQ(missingFile.GetTziIniPath(), install.WFile("tzi.ini"));
    EXPECT_TRUE(log.Contains("0x00000002"));

    ASSERT_TRUE(CTimeZoneInfoStorage::WriteTziIni(install.WFile("tzi.ini")));
    CTimeZoneInfoStorage storage;
    EXPECT_EQ(storage.ReadTziName(CString(u"Asia/Kolkata")), CString(u"India Standard Time"));
}

// The options hand one list to every thread read-only: threads that look names up at once, before
// anyone has worked out the name file's path, all find the file and work the path out once.
TEST(CTimeZoneInfoStorage, SharedReadOnlyListServesNameLookUpsFromManyThreadsAtOnce)
{
    testsupport::TempHome home;
    testsupport::TempDir machine;
    testsupport::ScopedEnv config("QRVN_MACHINE_CONFIG_DIR", machine.File("config"));
    testsupport::ScopedEnv data("QRVN_MACHINE_DATA_DIR", machine.File("data"));
    testsupport::TempDir install;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::u16string folder = CString(install.Path().c_str()).Std();
    ASSERT_EQ(RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             DWORD((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Written before any thread starts, so a failed look-up can only come from the sharing.
    ASSERT_TRUE(CTimeZoneInfoStorage::WriteTziIni(install.WFile("tzi.ini")));

    // No path is set and none is asked for here, which leaves working it out to whichever thread
    // comes first.
    CTimeZoneInfoStorage storage;
    const CTimeZoneInfoStorage& shared = storage;
    std::atomic<int> found{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&] {
            if (shared.ReadTziName(CString(u"Asia/Kolkata")) == CString(u"India Standard Time"))
                ++found;
        });
    for (auto& reader : readers)
        reader.join();
    // A thread that saw a path only half worked out would get an empty name and be missing from
    // the count.
    EXPECT_EQ(found, 8);
    EXPECT_EQ(shared.GetTziIniPath(), install.WFile("tzi.ini"));
}
