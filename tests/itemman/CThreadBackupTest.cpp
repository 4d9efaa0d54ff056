// The automatic backup thread on the test clock: the schedule it arms for each period, the missed daily
// backup at start-up, the rotation of numbered and dated backups (and the clean-up that deletes only
// dated backups of the backup folder), the failures that leave everything as it was, backups that
// restore with their items, and a daily backup that keeps its local time across a daylight-saving change.
#include "itemman/CThreadBackup.h"

#include "core/dates/CompactDates.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/AppRunFlags.h"
#include "core/paths/Profile.h"
#include "db/CryptKey.h"
#include "dbtools/RestoreDatabase.h"
#include "dbtools/RestoreFromFile.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemUptime.h"
#include "platform/kernel/KernelObjects.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace itemmantest;
using namespace sessiontest;
namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kSection = u"Backup";
constexpr HRESULT kBackupFailed = static_cast<HRESULT>(0x80040501);

// Local time for the test (TZ as given) that runs on from a set moment: a timer armed for a minute
// away fires when the set moment is just before it.
class RunningClock {
public:
    RunningClock() { platform::SetTestClock([this] { return m_base.load() + int64_t(GetTickCount64() - m_tick.load()) * 10000; }); }
    ~RunningClock() { platform::SetTestClock(nullptr); }
    // Now is the local time given.
    void SetLocal(const COleDateTime& local)
    {
        m_base = platform::FileTimeToTicks(DateTimeToFileTime(LocalToUtcDateTime(local)));
        m_tick = GetTickCount64();
    }

private:
    std::atomic<int64_t> m_base{0};
    std::atomic<ULONGLONG> m_tick{0};
};

class ScopedUptime {
public:
    explicit ScopedUptime(ULONGLONG ms) { platform::SetTestUptime([ms] { return ms; }); }
    ~ScopedUptime() { platform::SetTestUptime(nullptr); }
};

void SetBackupProfile(int period, int time, int dated, int limit, const CString& folder)
{
    WriteProfileInt(kSection, u"Period", period);
    WriteProfileInt(kSection, u"Time", time);
    WriteProfileInt(kSection, u"FD", dated);
    WriteProfileInt(kSection, u"Limit", limit);
    WriteProfileString(kSection, u"Folder", folder);
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Narrow(const CString& text) { return std::string(CStringA(text).GetString()); }

void SaveEvent(CItemObjMan& manager, const char16_t* name)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(name);
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    ASSERT_TRUE(event.SetTimes(FALSE, COleDateTime(2030, 3, 5, 10, 0, 0), COleDateTime(2030, 3, 5, 11, 0, 0), &zone,
                               &zone, u"", u"", u"UTC", u"UTC"));
    ASSERT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
}

// Restores the backup as the restore dialog does (the password given when it asks) into a new file and
// counts the events of that name there.
long long RestoredEvents(const std::string& backup, const CString& password, SessionEnvironment& env,
                         const std::string& name)
{
    const std::string restored = env.Dir().File("restored.fdb");
    std::filesystem::remove(restored);
    CString restoredPassword;
    auto ask = [&](CString& answer) {
        answer = password;
        return !password.IsEmpty();
    };
    EXPECT_EQ(RunRestoreFromFile(CString(backup.c_str()), CString(restored.c_str()), ask, RestoreDatabase,
                                 restoredPassword),
              1)
        << env.Log();
    EXPECT_EQ(restoredPassword, password);
    CryptKey key;
    if (!password.IsEmpty()) {
        EXPECT_TRUE(key.SetPassword(password));
        RegisterCryptKeyCallback(nullptr, &key);
    }
    CDbDataBase db;
    if (!password.IsEmpty())
        db.SetCryptKeyCallback(key.GetCallbackInterface());
    long long count = -1;
    if (dbtest::AttachLocal(db, restored, u"DBA") == 0) {
        count = QueryInt(db, "SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = '" + name + "'");
        db.Detach();
    } else {
        ADD_FAILURE() << dbtest::EngineError(db);
    }
    if (!password.IsEmpty())
        RegisterCryptKeyCallback(nullptr, nullptr);
    return count;
}

struct BackupFixture {
    eventtest::ScopedZone zone{"Etc/UTC"};
    RunningClock clock;
    ScopedUptime uptime{3600000};
    SessionEnvironment env;
    ItemManSession session{env};
    CItemObjMan& manager = session.item;
    std::string folder = env.Dir().File("backups");
    CThreadBackup backup{&manager};

    BackupFixture()
    {
        clock.SetLocal(COleDateTime(2030, 3, 4, 9, 0, 0));
        fs::create_directories(folder);
        SetBackupProfile(1440, 1080, 1, 7, CString(folder.c_str()));
        EXPECT_EQ(backup.Init(), 1);
        backup.SetSession(BackupSession::Of(manager));
    }
    CString Key() const { return BackupDatabaseKey(CString(session.path.c_str())); }
    std::string Base() const { return Narrow(BackupBaseName(CString(session.path.c_str()))); }
};

} // namespace

TEST(ThreadBackup, BackupNamesAndTheFilesTheCleanUpMayDelete)
{
    EXPECT_EQ(BackupBaseName(u"/data/My.Calendar.fdb"), CString(u"My.Calendar"));
    EXPECT_EQ(BackupBaseName(u"C:\\Data\\Calendar.fdb"), CString(u"Calendar"));
    EXPECT_EQ(BackupBaseName(u"/data/.fdb"), CString(u"qrvndb"));
    const SYSTEMTIME march{2024, 3, 2, 5, 9, 30, 0, 0};
    EXPECT_EQ(DatedBackupName(u"My", march), CString(u"My-(2024-03-05-0930)-auto.fbk"));
    EXPECT_EQ(NumberedBackupName(u"My", 1), CString(u"My-01.fbk"));

    const struct {
        const char16_t* path;
        bool ours;
    } cases[] = {
        {u"/b/My-(2024-03-05-0930)-auto.fbk", true},
        {u"/b/sub/My-(2024-03-05-0930)-auto.fbk", false}, // another folder
        {u"/b/Other-(2024-03-05-0930)-auto.fbk", false},  // another database
        {u"/b/My-(2024-03-05-09x0)-auto.fbk", false},
        {u"/b/My-01.fbk", false},
        {u"/home/user/Documents/thesis.odt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDatedBackupOf(c.path, u"/b", u"My"), c.ours) << Narrow(c.path);
}

// ArmTimer on the clock 10:20:30 of 4 March 2030 (UTC), with today's backup already made, so no
// catch-up runs: the period, the kind of schedule, the first due time and the text.
TEST(ThreadBackup, TheScheduleFollowsPeriodAndTime)
{
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedUsEnglish english;
    RunningClock clock;
    ScopedUptime uptime(3600000);
    SessionEnvironment env;
    const COleDateTime now(2030, 3, 4, 10, 20, 30);
    const struct {
        int period;
        int time;
        int effective;
        bool daily;
        COleDateTime first;
        const char16_t* text;
    } cases[] = {
        {30, 0, 60, false, COleDateTime(2030, 3, 4, 11, 20, 0), u"Back up every 1 hour ("},
        {180, 0, 180, false, COleDateTime(2030, 3, 4, 13, 20, 0), u"Back up every 3 hours ("},
        {1000, 0, 1000, false, COleDateTime(2030, 3, 4, 22, 20, 0), u"Back up every 1000 minutes ("},
        {50000, 1080, 43200, true, COleDateTime(2030, 3, 4, 18, 0, 0), u"Back up every 30 days at "},
        {1440, 1080, 1440, true, COleDateTime(2030, 3, 4, 18, 0, 0), u"Back up every 1 day at "},
        {1440, 0, 1440, true, COleDateTime(2030, 3, 5, 0, 0, 0), u"Back up every 1 day at midnight"},
        {2880, 600, 2880, true, COleDateTime(2030, 3, 5, 10, 0, 0), u"Back up every 2 days at "},
    };
    BackupSession session;
    session.attached = true;
    session.databasePath = env.Dir().WFile("calendar.fdb");
    for (const auto& c : cases) {
        clock.SetLocal(now);
        SetBackupProfile(c.period, c.time, 1, 7, env.Dir().WFile("backups"));
        WriteProfileString(kSection, BackupDatabaseKey(session.databasePath) + u"-t",
                           FormatCompactUtcDateTime(now - COleDateTimeSpan(0, 1, 0, 0)));
        CThreadBackup backup;
        ASSERT_EQ(backup.Init(), 1);
        backup.SetSession(session);
        ASSERT_EQ(backup.ArmTimer(), 0) << c.period;
        EXPECT_EQ(backup.GetPeriod(), c.effective) << c.period;
        EXPECT_EQ(backup.IsDailySchedule(), c.daily) << c.period;
        EXPECT_EQ(eventtest::Text(backup.GetNextDue()), eventtest::Text(c.first)) << c.period;
        EXPECT_EQ(backup.GetScheduleText().Find(c.text), 0) << Narrow(backup.GetScheduleText());
    }
    EXPECT_FALSE(fs::exists(env.Dir().File("backups"))) << "no backup was made";
}

// A daily backup at 18:00 whose last run was yesterday: started after 18:00 (or at 17:55 less than ten
// minutes after the system started) the missed backup is made at once and the next is tomorrow; at
// 17:00 nothing is made and the first is today. Without any record of a backup it is made too.
TEST(ThreadBackup, AMissedDailyBackupIsMadeAtStartUp)
{
    BackupFixture f;
    const struct {
        COleDateTime now;
        ULONGLONG uptime;
        bool recorded;
        bool made;
        COleDateTime next;
    } cases[] = {
        {COleDateTime(2030, 3, 4, 19, 0, 0), 3600000, true, true, COleDateTime(2030, 3, 5, 18, 0, 0)},
        {COleDateTime(2030, 3, 4, 17, 0, 0), 3600000, true, false, COleDateTime(2030, 3, 4, 18, 0, 0)},
        {COleDateTime(2030, 3, 4, 17, 55, 0), 300000, true, true, COleDateTime(2030, 3, 5, 18, 0, 0)},
        {COleDateTime(2030, 3, 4, 17, 55, 0), 3600000, true, false, COleDateTime(2030, 3, 4, 18, 0, 0)},
        {COleDateTime(2030, 3, 4, 19, 0, 0), 3600000, false, true, COleDateTime(2030, 3, 5, 18, 0, 0)},
    };
    for (const auto& c : cases) {
        fs::remove_all(f.folder);
        fs::create_directories(f.folder);
        f.clock.SetLocal(c.now);
        ScopedUptime uptime(c.uptime);
        WriteProfileString(kSection, f.Key() + u"-t",
                           c.recorded ? LPCWSTR(u"20300303T180000Z") : nullptr);
        ASSERT_EQ(f.backup.ArmTimer(), 0) << f.env.Log();
        EXPECT_EQ(FilesIn(f.folder).size(), c.made ? 1u : 0u) << eventtest::Text(c.now) << f.env.Log();
        EXPECT_EQ(eventtest::Text(f.backup.GetNextDue()), eventtest::Text(c.next)) << eventtest::Text(c.now);
        if (c.made)
            EXPECT_EQ(Narrow(GetProfileString(kSection, f.Key() + u"-t")).substr(0, 8), "20300304");
    }
}

// "FD" 1 and "Limit" 3: the first backup clears every slot and takes slot 1; the fourth takes slot 4 and
// clears 5 to 15 and 1, deleting the first backup's file. A slot that names a file which is no dated
// backup of the folder is forgotten but its file is kept. After slot 15 comes slot 1.
TEST(ThreadBackup, DatedBackupsKeepARingOfLimitSlots)
{
    BackupFixture f;
    SetBackupProfile(1440, 1080, 1, 3, CString(f.folder.c_str()));
    const std::string keep = f.env.Dir().File("thesis.odt");
    std::ofstream(keep) << "not a backup";
    std::vector<std::string> names;
    for (int minute = 0; minute < 4; ++minute) {
        f.clock.SetLocal(COleDateTime(2030, 3, 4, 9, minute, 0));
        if (minute == 3)
            WriteProfileString(kSection, u"QRVN-05", CString(keep.c_str()));
        ASSERT_EQ(f.backup.DoBackup(), 0) << f.env.Log();
        names.push_back(f.Base() + "-(2030-03-04-090" + std::to_string(minute) + ")-auto.fbk");
    }
    EXPECT_EQ(FilesIn(f.folder), (std::vector<std::string>{names[1], names[2], names[3]}));
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_EQ(GetProfileInt(kSection, u"QRVN-I", 0), 4u);
    EXPECT_EQ(GetProfileString(kSection, u"QRVN-01"), CString());
    EXPECT_EQ(GetProfileString(kSection, u"QRVN-05"), CString());
    EXPECT_EQ(GetProfileString(kSection, u"QRVN-04"), CString((f.folder + "/" + names[3]).c_str()));
    EXPECT_EQ(GetProfileString(kSection, f.Key() + u"-b"), CString((f.folder + "/" + names[3]).c_str()));

    WriteProfileInt(kSection, u"QRVN-I", 15);
    f.clock.SetLocal(COleDateTime(2030, 3, 4, 9, 10, 0));
    ASSERT_EQ(f.backup.DoBackup(), 0) << f.env.Log();
    EXPECT_EQ(GetProfileInt(kSection, u"QRVN-I", 0), 1u);
}

// "FD" 0: numbered backups shift up to the limit and no further; with "Limit" 1 each replaces -01.
TEST(ThreadBackup, NumberedBackupsShiftUpToTheLimit)
{
    BackupFixture f;
    SetBackupProfile(1440, 1080, 0, 3, CString(f.folder.c_str()));
    const std::string base = f.Base();
    std::ofstream(f.folder + "/" + base + "-05.fbk") << "above the limit";
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(f.backup.DoBackup(), 0) << f.env.Log();
    EXPECT_EQ(FilesIn(f.folder),
              (std::vector<std::string>{base + "-01.fbk", base + "-02.fbk", base + "-03.fbk", base + "-05.fbk"}));

    fs::remove_all(f.folder);
    fs::create_directories(f.folder);
    SetBackupProfile(1440, 1080, 0, 1, CString(f.folder.c_str()));
    ASSERT_EQ(f.backup.DoBackup(), 0);
    ASSERT_EQ(f.backup.DoBackup(), 0) << f.env.Log();
    EXPECT_EQ(FilesIn(f.folder), (std::vector<std::string>{base + "-01.fbk"}));
}

// A backup folder that cannot be made, and a second dated backup in the same minute: both fail with
// 0x80040501 and the reason in the log, and leave the backups and slots as they were.
TEST(ThreadBackup, FailuresLeaveEarlierBackupsAsTheyWere)
{
    BackupFixture f;
    const std::string blocker = f.env.Dir().File("blocker");
    std::ofstream(blocker) << "a file where a folder should be";
    SetBackupProfile(1440, 1080, 1, 3, CString((blocker + "/backups").c_str()));
    EXPECT_EQ(f.backup.DoBackup(), kBackupFailed);
    EXPECT_NE(f.env.Log().find("Backup failed. No backup folder."), std::string::npos) << f.env.Log();

    SetBackupProfile(1440, 1080, 1, 3, CString(f.folder.c_str()));
    f.clock.SetLocal(COleDateTime(2030, 3, 4, 9, 0, 0));
    ASSERT_EQ(f.backup.DoBackup(), 0) << f.env.Log();
    const auto before = FilesIn(f.folder);
    EXPECT_EQ(f.backup.DoBackup(), kBackupFailed);
    EXPECT_NE(f.env.Log().find("Failed to rename file"), std::string::npos);
    EXPECT_EQ(FilesIn(f.folder), before);
    EXPECT_EQ(GetProfileInt(kSection, u"QRVN-I", 0), 1u);
}

// "BA" 0 starts no thread; a one-shot backup goes to the chosen file and restores with the items.
TEST(ThreadBackup, ABackupRestoresWithItsItems)
{
    BackupFixture f;
    WriteProfileInt(kSection, u"BA", 0);
    EXPECT_EQ(f.backup.Start(), 0);
    EXPECT_NE(f.env.Log().find("no auto backups"), std::string::npos);

    SaveEvent(f.manager, u"Kept in the backup");

    const std::string target = f.env.Dir().File("chosen.fbk");
    CThreadBackup once(&f.manager);
    ASSERT_EQ(once.Init(), 1);
    ASSERT_EQ(once.BackUpNow(CString(target.c_str())), 1);
    ASSERT_EQ(WaitForSingleObject(once.GetBackupDoneEvent(), INFINITE), WAIT_OBJECT_0);
    once.Stop();
    ASSERT_EQ(once.GetLastResult(), 0) << f.env.Log();
    ASSERT_TRUE(fs::exists(target));

    EXPECT_EQ(RestoredEvents(target, CString(), f.env, "Kept in the backup"), 1);
}

// The backup of an encrypted database is a container protected by the database password; the backup
// issue's restore asks for it and gives back an encrypted database with the items.
TEST(ThreadBackup, AnEncryptedDatabasesBackupRestoresWithItsPassword)
{
    BackupFixture f;
    SaveEvent(f.manager, u"Secret meeting");
    ASSERT_EQ(f.manager.EncryptDatabase(u"open sesame"), 0) << f.env.Log();
    f.backup.SetSession(BackupSession::Of(f.manager));
    ASSERT_EQ(f.backup.DoBackup(), 0) << f.env.Log();
    const std::string file = Narrow(GetProfileString(kSection, f.Key() + u"-b"));
    bool read = false;
    EXPECT_TRUE(IsProtectedBackupFile(CString(file.c_str()), read));
    EXPECT_EQ(RestoredEvents(file, u"open sesame", f.env, "Secret meeting"), 1);
}

// A daily backup at 18:00 in Berlin made on 30 March 2030 (CET) is armed again for 18:00 of 31 March
// (CEST), which is 16:00 UTC, not 17:00 as a period of 24 hours would give; on both days the backup
// runs at 18:00 local time, as the dated names show.
TEST(ThreadBackup, ADailyBackupKeepsItsLocalTimeAcrossADaylightSavingChange)
{
    eventtest::ScopedZone zone("Europe/Berlin");
    RunningClock clock;
    ScopedUptime uptime(3600000);
    SessionEnvironment env;
    ItemManSession session(env);
    const std::string folder = env.Dir().File("backups");
    fs::create_directories(folder);
    SetBackupProfile(1440, 1080, 1, 7, CString(folder.c_str()));
    WriteProfileString(kSection, BackupDatabaseKey(CString(session.path.c_str())) + u"-t", u"20300329T170000Z");

    CThreadBackup backup(&session.item);
    ASSERT_EQ(backup.Init(), 1);
    clock.SetLocal(COleDateTime(2030, 3, 30, 17, 59, 59));
    ASSERT_EQ(backup.Start(), 1);
    ASSERT_EQ(WaitForSingleObject(backup.GetBackupDoneEvent(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(backup.GetLastResult(), 0) << env.Log();
    // The thread arms the next run right after it signalled this one.
    backup.Stop();
    EXPECT_EQ(eventtest::Text(backup.GetNextDue()), "2030-03-31 18:00:00");

    clock.SetLocal(COleDateTime(2030, 3, 31, 17, 59, 59));
    ASSERT_EQ(backup.Start(), 1);
    ASSERT_EQ(WaitForSingleObject(backup.GetBackupDoneEvent(), INFINITE), WAIT_OBJECT_0);
    backup.Stop();
    const std::string base = Narrow(BackupBaseName(CString(session.path.c_str())));
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{base + "-(2030-03-30-1800)-auto.fbk",
                                                         base + "-(2030-03-31-1800)-auto.fbk"}));
    EXPECT_EQ(Narrow(GetProfileString(kSection, BackupDatabaseKey(CString(session.path.c_str())) + u"-t")).substr(0, 13),
              "20300331T1600");
}

// The application's flag kBackupRunning (0x200) is set while a backup runs and clear after it, also
// after one that failed.
TEST(ThreadBackup, TheBackupRunningFlagIsSetOnlyWhileABackupRuns)
{
    BackupFixture f;
    ASSERT_EQ(GetAppRunFlags() & appflag::kBackupRunning, 0);
    std::atomic<bool> stop{false};
    std::atomic<bool> seen{false};
    std::thread watcher([&] {
        while (!stop)
            if (GetAppRunFlags() & appflag::kBackupRunning)
                seen = true;
    });
    EXPECT_EQ(f.backup.DoBackup(), 0) << f.env.Log();
    stop = true;
    watcher.join();
    EXPECT_TRUE(seen);
    EXPECT_EQ(GetAppRunFlags() & appflag::kBackupRunning, 0);

    const std::string blocker = f.env.Dir().File("blocker");
    std::ofstream(blocker) << "a file where a folder should be";
    SetBackupProfile(1440, 1080, 1, 3, CString((blocker + "/backups").c_str()));
    EXPECT_EQ(f.backup.DoBackup(), kBackupFailed);
    EXPECT_EQ(GetAppRunFlags() & appflag::kBackupRunning, 0);
}

// The temporary file of a backup lies in the backup folder: with the temporary folder on another file
// system (the tmpfs /dev/shm) the finished backup is still renamed into place, and nothing else stays.
TEST(ThreadBackup, ABackupIsWrittenBesideTheBackupsAndRenamedIntoPlace)
{
    BackupFixture f;
    const std::string elsewhere = "/dev/shm/qrvn-backup-test-" + std::to_string(::getpid());
    std::error_code error;
    fs::create_directories(elsewhere, error);
    struct stat there {}, here {};
    if (error || ::stat(elsewhere.c_str(), &there) != 0 || ::stat(f.folder.c_str(), &here) != 0 ||
        there.st_dev == here.st_dev) {
        fs::remove_all(elsewhere, error);
        GTEST_SKIP() << "no second file system for the temporary folder";
    }
    HRESULT result;
    {
        testsupport::ScopedEnv temporary("TMPDIR", elsewhere);
        result = f.backup.DoBackup();
    }
    EXPECT_EQ(result, 0) << f.env.Log();
    const auto files = FilesIn(f.folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], f.Base() + "-(2030-03-04-0900)-auto.fbk");
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove_all(elsewhere, error);
}

// Held by the start, a day's missed backup waits: asked to stop meanwhile (the program ends before its
// window was painted) the thread ends at once and makes nothing; released, it makes the backup.
TEST(ThreadBackup, AHeldThreadEndsAtOnceWhenStoppedAndBacksUpWhenReleased)
{
    BackupFixture f;
    f.clock.SetLocal(COleDateTime(2030, 3, 4, 19, 0, 0)); // today's 18:00 backup is missed
    f.backup.HoldRuns();
    ASSERT_EQ(f.backup.Start(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto stopping = std::chrono::steady_clock::now();
    f.backup.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5)) << "the stop waits for nothing";
    EXPECT_TRUE(FilesIn(f.folder).empty());

    f.backup.HoldRuns();
    ASSERT_EQ(f.backup.Start(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(FilesIn(f.folder).empty()) << "nothing while held";
    f.backup.ReleaseRuns();
    const auto released = std::chrono::steady_clock::now();
    while (FilesIn(f.folder).empty() && std::chrono::steady_clock::now() - released < std::chrono::minutes(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    f.backup.Stop();
    EXPECT_EQ(FilesIn(f.folder).size(), 1u) << f.env.Log();
}
