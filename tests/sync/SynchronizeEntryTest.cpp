// SynchronizeP called by name from the loaded library, as the program's sync thread calls it: the checks
// before the session, the version check of the session, the automatic run that the settings switch off,
// and the time handed back after a failed run.
#include "core/crypto/SecretTexts.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/paths/SyncSupport.h"
#include "core/sync/SyncEntryPoint.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "online/CSyncDeviceRecord.h"
#include "online/DbSyncAccount.h"
#include "online/GoogleAccountBlob.h"
#include "online/GoogleRecordBlobs.h"
#include "online/SyncSettingsStore.h"
#include "platform/files/CMemFile.h"
#include "platform/registry/Registry.h"
#include "support/TestSupport.h"
#include "support/db/ItemRows.h"
#include "support/online/FakeCalendarV3.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/FakePeopleV1.h"
#include "support/online/FakeTasksV1.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/CDbManagerSync.h"
#include "sync/SyncTestDatabase.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// One byte for each part of the version: 04, 01, 00, 00 appears in the log as 4.1.0.0.
constexpr uint32_t kProgramVersion = 0x04010000;
constexpr uint32_t kDatabaseMissing = 0x80040552;
constexpr uint32_t kNotImplemented = 0x80040554;

// Loads the library anew for each test and looks up its entry by name. The tests talk to it
// through that one function and judge a run by the returned code, the flags and time handed back,
// the log file and the tables.
class SynchronizeEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the symbols at once, so a missing one fails here and not in the middle
        // of a run. RTLD_LOCAL keeps the library's symbols from being offered to libraries loaded
        // later.
        m_library = dlopen(QRVN_SYNC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_entry = reinterpret_cast<SynchronizePFunction>(dlsym(m_library, syncentry::kSymbolName));
        ASSERT_NE(m_entry, nullptr);
        m_logPath = m_home.Dir().File("sync.log");
        // The library gets this open descriptor and the test reads the file by its path. With
        // O_APPEND each write goes to the end, so the log of a test with several runs holds all of
        // them.
        m_logFile = ::open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(m_logFile, 0);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, so each resource is
        // released only if it was obtained. The library goes last, after its log is closed.
        if (m_logFile >= 0)
            ::close(m_logFile);
        if (m_library)
            dlclose(m_library);
    }

    // Runs as user DBA without a key password. googleRun chooses between Google (1) and the
    // internet calendars (0). The flags are preset here, but m_time keeps its value, so a test can
    // tell whether a run wrote it.
    uint32_t Run(const std::u16string& path, const std::u16string& password, int mode, int googleRun,
                 int onlyNewCalendars = 0)
    {
        // All bits are set beforehand, so a run that does not write its flags cannot look like one
        // that reports no change.
        m_flags = 0xFFFFFFFF;
        // The descriptor travels in a pointer parameter. It is widened to intptr_t first, so that
        // the integer has the size of a pointer.
        return m_entry(nullptr, kProgramVersion, u"", path.c_str(), u"DBA", password.c_str(), u"", 4, 16040,
                       reinterpret_cast<void*>(intptr_t(m_logFile)), mode, googleRun, onlyNewCalendars, &m_flags,
                       &m_time);
    }
    std::u16string DatabasePath() const
    {
        return std::u16string(CString(m_database.Path().c_str()).GetString());
    }
    std::string Log() const { return testsupport::ReadFileBytes(m_logPath); }
    // The install folder with its zone-name file, as the setup leaves it.
    void InstallZoneNames()
    {
        // The file is written to the temporary home, and the registry value below names that home
        // as the install folder. Both are needed for the library to find the zone names.
        ASSERT_TRUE(CTimeZoneInfoStorage::WriteTziIni(CString(m_home.Dir().File("tzi.ini").c_str())));
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", 0, nullptr,
                                  0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::u16string folder(CString(m_home.Dir().Path().c_str()).GetString());
        // The size of a REG_SZ value is given in bytes and includes the closing null: a path of 10
        // characters takes (10 + 1) * 2 = 22 bytes.
        ASSERT_EQ(RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                 DWORD((folder.size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The home is declared before the database, so it is there when the database is built and is
    // removed only after it.
    testsupport::TempHome m_home;
    synctest::SyncDatabase m_database;
    void* m_library = nullptr;
    SynchronizePFunction m_entry = nullptr;
    std::string m_logPath;
    int m_logFile = -1;
    uint32_t m_flags = 0;
    uint64_t m_time = 0;
};

// A record of the Google account or of one of its folders as the options store it in BDATA.
template <typename Record, typename Writer>
std::string RecordLiteral(const Record& record, Writer write)
{
    // The writer is passed in because the tests store different kinds of record, and the account
    // in two forms. A failed write is reported with EXPECT, since gtest's ASSERT cannot be used in
    // a function that returns a value.
    CMemFile file(1024);
    EXPECT_TRUE(write(file, record));
    return dbtest::BlobLiteral(file.GetBytes());
}

} // namespace

TEST_F(SynchronizeEntry, ASecondGoogleRunOverACalendarContactsAndATaskListOnlyAsksWhatChanged)
{
    testsupport::ScopedTimeZone zone("Europe/Berlin");
    // Has to come before the first run, as the library looks for the zone names while it runs.
    InstallZoneNames();
    testsupport::FakeGoogleServer server;
    // Declared after the server, so the endpoints are put back before the server they point to is
    // gone.
    testsupport::ScopedGoogleEndpoints endpoints(server);
    testsupport::FakeCalendarV3 calendar(server);
    testsupport::FakePeopleV1 people(server);
    testsupport::FakeTasksV1 tasks(server);
    // The fake calendar's clock starts at the present, in milliseconds since 1970, because the
    // library works with the real time.
    calendar.SetNow(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
    calendar.AddCalendar("primary", "Work", "Europe/Berlin");
    calendar.Insert("primary", "{\"summary\":\"Concert\",\"start\":{\"date\":\"2026-05-01\"},\"end\":{\"date\":"
                               "\"2026-05-02\"}}");
    people.AddPerson("{\"names\":[{\"givenName\":\"Grace\"}]}");
    tasks.AddList("list1", "Errands");
    tasks.Insert("list1", "{\"title\":\"Pay\",\"due\":\"2024-03-05T00:00:00.000Z\"}");
    server.SetPagedList("/tasks/v1/users/@me/lists", "items",
                        {{"{\"kind\": \"tasks#taskList\", \"id\": \"list1\", \"title\": \"Errands\"}"}});

    CGoogleAccountInfo account;
    account.m_recordVersion = googleversion::kCurrent;
    account.m_contactsDataVersion = 0x10002;
    account.m_email = u"anna@example.org";
    account.m_accessToken = u"ya29.stored";
    account.m_refreshToken = u"1//anna";
    CGoogleCalendarInfo work;
    work.m_googleId = u"primary";
    work.m_name = u"Work";
    work.m_accessRole = googlerole::kOwner;
    CGoogleFolderInfo errands;
    // Kind 6 stands for tasks here, the same number as in the OBJ and FTYPE columns below; 3 is
    // used for the calendar and 4 for contacts.
    errands.m_itemKind = 6;
    errands.m_googleId = u"list1";
    errands.m_name = u"Errands";
    // Derived from the mail address with the program's own function, so that the row carries the
    // id the library would build for this account.
    const std::string deviceId = CStringA(BuildSyncDeviceId(account.m_email).GetString()).GetString();
    m_database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                    "VALUES (8001, 'DBA', 1, 'Google Account', 'anna@example.org', '" + deviceId + "', " +
                    RecordLiteral(account, WriteGoogleAccountInfo) + ", CURRENT_TIMESTAMP)");
    // A subquery and not a number, because the uids of the initial folders are assigned by the
    // database. It picks DBA's folder of the given type with the lowest uid.
    const auto folderOf = [](int type) {
        return "(SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = " + std::to_string(type) + ")";
    };
    // RDB$DATABASE is Firebird's system table with exactly one row, so the SELECT inserts exactly
    // one pairing.
    m_database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID, BDATA) SELECT 8001, 9001, " + folderOf(3) +
                    ", 3, 'primary', " + RecordLiteral(work, WriteGoogleCalendarInfo) + " FROM RDB$DATABASE");
    // The contacts are paired by the group's id alone; no BDATA is given for them.
    m_database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) SELECT 8001, 9002, " + folderOf(4) +
                    ", 4, 'contactGroups/myContacts' FROM RDB$DATABASE");
    m_database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID, BDATA) SELECT 8001, 9003, " + folderOf(6) +
                    ", 6, 'list1', " + RecordLiteral(errands, WriteGoogleFolderInfo) + " FROM RDB$DATABASE");

    ASSERT_EQ(Run(DatabasePath(), u"", syncentry::kModeManual, 1), 0u) << Log();
    // Bit 0 says that the run changed something in the database. The second run must leave it
    // clear.
    EXPECT_EQ(m_flags & 1u, 1u);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Concert'"), 1);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM CONTACTS WHERE NAME_FIRST = 'Grace'"), 1);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM TASKS WHERE SZ_NAME = 'Pay'"), 1);
    // One binding row each for the event, the contact and the task.
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_DATA"), 3);

    // The three fakes keep their own clocks. Moving them on by a second puts the second run
    // clearly after whatever the first one saw.
    calendar.Advance(1000);
    people.Advance(1000);
    tasks.Advance(1000);
    // The server remembers the requests of both runs, so the position is noted to separate the
    // second run's from the first's.
    const size_t before = server.RequestCount();
    ASSERT_EQ(Run(DatabasePath(), u"", syncentry::kModeManual, 1), 0u) << Log();
    EXPECT_EQ(m_flags & 1u, 0u);
    const auto all = server.Requests();
    const std::vector<testsupport::FakeGoogleServer::Request> second(all.begin() + long(before), all.end());
    // Collected only for the failure messages, which then show each request of the second run.
    std::string sent;
    for (const auto& request : second)
        sent += request.method + " " + request.target + "\n";
    // The folder lists and the zone of a full run, then one question per folder.
    EXPECT_TRUE(std::all_of(second.begin(), second.end(), [](const auto& r) { return r.method == "GET"; })) << sent;
    const auto asked = [&second](const std::string& part) {
        return std::count_if(second.begin(), second.end(),
                             [&part](const auto& r) { return r.target.find(part) != std::string::npos; });
    };
    // Exactly one request per folder: none would mean that the folder was skipped, more than one
    // that it was loaded again or item by item.
    EXPECT_EQ(asked("/calendars/primary/events"), 1) << sent;
    EXPECT_EQ(asked("/people/me/connections"), 1) << sent;
    EXPECT_EQ(asked("/lists/list1/tasks"), 1) << sent;
    // The three questions above and three requests for the lists and the zone. One further
    // request, such as fetching an unchanged item, would break the count.
    EXPECT_EQ(second.size(), 6u) << sent;
}

// The whole Google run from an account the options saved (its tokens sealed): the service is handed the
// opened tokens, renews the refused access token with the opened refresh token, and the renewed record
// goes back sealed, never in the clear.
TEST_F(SynchronizeEntry, AGoogleRunOverASealedAccountRenewsItsTokenAndStoresItSealed)
{
    testsupport::ScopedTimeZone zone("UTC");
    InstallZoneNames();
    testsupport::FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    testsupport::FakeCalendarV3 calendar(server);
    calendar.SetNow(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
    calendar.AddCalendar("primary", "Work", "Europe/Berlin");
    calendar.Insert("primary", "{\"summary\":\"Concert\",\"start\":{\"date\":\"2026-05-01\"},\"end\":{\"date\":"
                               "\"2026-05-02\"}}");
    // The stored access token has expired: only a renewal with the refresh token gets one.
    server.SetTokenGrant("code", "1//anna");
    // Without this the fake would also serve requests that carry the expired token, and no renewal
    // would be needed.
    server.RequireBearer(true);

    CGoogleAccountInfo account;
    account.m_recordVersion = googleversion::kCurrent;
    account.m_contactsDataVersion = 0x10002;
    account.m_email = u"anna@example.org";
    account.m_accessToken = u"ya29.expired";
    account.m_refreshToken = u"1//anna";
    CGoogleCalendarInfo work;
    work.m_googleId = u"primary";
    work.m_name = u"Work";
    work.m_accessRole = googlerole::kOwner;
    const std::string deviceId = CStringA(BuildSyncDeviceId(account.m_email).GetString()).GetString();
    // The record is written with WriteAccountRecord and not with WriteGoogleAccountInfo as in the
    // previous test; this is the form in which the tokens are sealed.
    m_database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                    "VALUES (8001, 'DBA', 1, 'Google Account', 'anna@example.org', '" + deviceId + "', " +
                    RecordLiteral(account, WriteAccountRecord) + ", CURRENT_TIMESTAMP)");
    // MIN without grouping always yields one row, so the SELECT can read FOLDERS directly and
    // still insert a single pairing.
    m_database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID, BDATA) SELECT 8001, 9001, MIN(UID), 3, "
                    "'primary', " + RecordLiteral(work, WriteGoogleCalendarInfo) +
                    " FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3");

    ASSERT_EQ(Run(DatabasePath(), u"", syncentry::kModeManual, 1), 0u) << Log();
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Concert'"), 1);
    // The token endpoint grants only to the opened refresh token.
    const std::u16string renewed(CString(server.CurrentAccessToken().c_str()).GetString());
    // An empty text is found at the start of any non-empty bytes, so without this check the search
    // for the renewed token would fail for a misleading reason.
    ASSERT_FALSE(renewed.empty());

    // The stored record: both tokens sealed, no token in the clear, and it opens to the renewed token.
    // Read as the account's user: the device rows are each user's own.
    CDbManagerSync reader(u"DBA", 0);
    ASSERT_EQ(reader.SetCryptKey(CString()), 0);
    ASSERT_EQ(reader.Connect(u"", CString(m_database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr, 1),
              0);
    CSyncDeviceRecordStorage devices;
    // Reads the rows into devices within the transaction. They remain usable after the connection
    // is closed.
    ASSERT_EQ(RunDbTransaction(
                  reader.GetConnection(), TransactionMode::ReadNoWait,
                  [&](CDbTransaction& tr) { DbExec_S_DEVICE(reader.GetSyncDb(), &tr, devices); }, __FILE__, __LINE__),
              0);
    reader.Disconnect(1);
    ASSERT_EQ(devices.GetSize(), 1);
    const std::vector<BYTE> bytes = devices[0]->m_data.GetBytes();
    // The record holds its texts in UTF-16 with the low byte first, so the text is turned into
    // such bytes before the search: "y" (0x79) becomes 79 00. Searching for plain characters would
    // find nothing and prove nothing.
    const auto contains = [&bytes](const std::u16string& text) {
        std::vector<BYTE> units;
        for (char16_t unit : text) {
            units.push_back(BYTE(unit));
            units.push_back(BYTE(unit >> 8));
        }
        return std::search(bytes.begin(), bytes.end(), units.begin(), units.end()) != bytes.end();
    };
    EXPECT_FALSE(contains(renewed));
    EXPECT_FALSE(contains(u"1//anna"));
    // The prefix of sealed texts is there, so the tokens were stored in sealed form and not just
    // left out.
    EXPECT_TRUE(contains(secrettext::kPrefix));
    CGoogleAccountInfo stored;
    // Starts as true, so the expected false must come from the reader itself.
    bool lost = true;
    // Reading begins at the file's current position, so it is moved to the start first.
    devices[0]->m_data.SeekToBegin();
    ASSERT_TRUE(ReadAccountRecord(devices[0]->m_data, stored, &lost));
    EXPECT_FALSE(lost);
    EXPECT_EQ(stored.m_accessToken, CString(renewed.c_str()));
    // The renewal replaces only the access token; the refresh token has to survive, or the next
    // renewal would have nothing to use.
    EXPECT_EQ(stored.m_refreshToken, CString(u"1//anna"));
}

TEST_F(SynchronizeEntry, AMissingDatabaseEndsTheRunBeforeAnyAttach)
{
    // Three ways of having no database file: no path at all, a path that is a folder, and a file
    // that does not exist.
    const std::u16string cases[] = {u"", std::u16string(CString(m_home.Dir().Path().c_str()).GetString()),
                                    std::u16string(CString(m_home.Dir().File("none.fdb").c_str()).GetString())};
    for (const std::u16string& path : cases) {
        EXPECT_EQ(Run(path, u"secret", syncentry::kModeManual, 1), kDatabaseMissing);
        // The flags are cleared even though the run ends this early; Run had set all their bits.
        EXPECT_EQ(m_flags, 0u);
    }
    const std::string log = Log();
    EXPECT_NE(log.find("0x80040552"), std::string::npos) << log;
    // Neither a successful nor a failed connection is logged, so the run ended at the check of the
    // path and never tried to attach.
    EXPECT_EQ(log.find("Connected to database"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to connect"), std::string::npos) << log;
    // The password is logged by its length alone.
    EXPECT_NE(log.find(":DBA:6"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_NE(log.find(" (4.1.0.0) (sync)"), std::string::npos) << log;
}

TEST_F(SynchronizeEntry, ADatabaseOfAnotherSchemaVersionIsRefused)
{
    // The library expects 0x4000013. One version below and one above are refused with codes of
    // their own, so the caller can tell an older database from a newer one.
    const struct {
        unsigned version;
        uint32_t result;
        const char* logged;
    } cases[] = {{0x4000012, 0x800405A9, "0x04000012"}, {0x4000014, 0x800405AA, "0x04000014"}};
    for (const auto& c : cases) {
        m_database.SetSchemaVersion(c.version);
        EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeManual, 1), c.result) << c.logged;
        const std::string log = Log();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // The log names the expected version beside the one found.
        EXPECT_NE(log.find("0x04000013"), std::string::npos) << log;
        EXPECT_EQ(log.find("Connected to database"), std::string::npos) << log;
    }
    // A refused run leaves no result row, as the database is not of the version the library may
    // write to.
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_RESULT"), 0);
}

TEST_F(SynchronizeEntry, AnAutomaticRunSwitchedOffRecordsNothingAndHandsBackTheLastTime)
{
    synctest::WriteSyncSwitch(u"GFA", 0);
    // The result of an earlier Google run, with device type 1. Its time is what the run below has
    // to hand back.
    m_database.Exec("INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT, DT_SYNC_HH, DT_SYNC_PC) "
                    "VALUES ('DBA', 1, 0, '2026-01-03 08:00:00', '2026-01-03 08:00:00')");
    testsupport::ScopedTimeZone zone("UTC");
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeAuto, 1), 0u);
    EXPECT_EQ(m_flags, 0u);
    // 2026-01-03 08:00 as a FILETIME.
    EXPECT_EQ(m_time, 134119008000000000ull);
    // The warning stands between two rules of 58 equal signs. One is searched backwards from the
    // warning and the other forwards, so a rule on one side only would not do.
    const std::string log = Log();
    const std::string rule(58, '=');
    const size_t warning = log.find("Automatic synhronization with Google is disabled");
    ASSERT_NE(warning, std::string::npos) << log;
    EXPECT_NE(log.rfind(rule, warning), std::string::npos);
    EXPECT_NE(log.find(rule, warning), std::string::npos);
    // The database is opened even though nothing is synchronized, since the time to hand back is
    // stored there.
    EXPECT_NE(log.find("Connected to database"), std::string::npos) << log;
    // The comparison is made in SQL, so the test does not depend on how a timestamp is turned into
    // text. The row must still have its old time, as the run that did not take place must not be
    // recorded.
    EXPECT_EQ(m_database.QueryInt("SELECT IIF(DT_SYNC_PC = '2026-01-03 08:00:00', 1, 0) FROM S_RESULT"), 1);
}

TEST_F(SynchronizeEntry, AFailedRunIsRecordedAndHandsBackThePreviousTime)
{
    synctest::WriteSyncSwitch(u"GFA", 0); // a manual run is not switched off
    m_database.Exec("INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT, DT_SYNC_HH, DT_SYNC_PC) "
                    "VALUES ('DBA', 1, 0, '2026-01-03 08:00:00', '2026-01-03 08:00:00')");
    // The FILETIME expected below is that of 08:00 in UTC; another zone on the test machine could
    // shift it.
    testsupport::ScopedTimeZone zone("UTC");
    // A calendar synchronized with the user's account: the run needs the Google side.
    m_database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                    "VALUES (8001, 'DBA', 1, 'Google Account', 'anna@example.org', 'anna', 'x', CURRENT_TIMESTAMP)");
    // This pairing is what makes the run open the account. Without a paired folder it would end
    // successfully, as the test after this one shows.
    m_database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) SELECT 8001, 9001, MIN(UID), 3, 'primary' "
                    "FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3");
    // Cleared, so the time checked below must have been written by this run.
    m_time = 0;
    // The account's record ('x') cannot be read: the run fails before any session.
    const HRESULT unreadable = HRESULT(0x80040552);
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeManual, 1), uint32_t(unreadable));
    // 134119008000000000 steps of 100 nanoseconds since 1601 are 13411900800 seconds, which is
    // 2026-01-03 08:00 UTC: the time of the last good run, not of this failed one.
    EXPECT_EQ(m_time, 134119008000000000ull);
    // The column is a signed integer, so the code is compared as one: 0x80040552 reads
    // -2147220142.
    EXPECT_EQ(m_database.QueryInt("SELECT RESULT FROM S_RESULT WHERE DEVICETYPE = 1"), int32_t(unreadable));
    // Only the result is replaced. The stored time stays, so the failed run does not pass for a
    // completed synchronization.
    EXPECT_EQ(m_database.QueryInt("SELECT IIF(DT_SYNC_HH = '2026-01-03 08:00:00', 1, 0) FROM S_RESULT WHERE DEVICETYPE = 1"),
              1);

    // An internet-calendar run records its own result and leaves the time alone.
    m_time = 7;
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeManual, 0), 0u);
    EXPECT_EQ(m_time, 7u);
    // Internet calendars have their own row with device type 2, so their success does not
    // overwrite the failure recorded for Google.
    EXPECT_EQ(m_database.QueryInt("SELECT RESULT FROM S_RESULT WHERE DEVICETYPE = 2"), 0);
}


TEST_F(SynchronizeEntry, AGoogleRunWithNoSynchronizedFolderSucceedsWithoutChanges)
{
    testsupport::ScopedTimeZone zone("UTC");
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeManual, 1), 0u);
    EXPECT_EQ(m_flags, 0u); // nothing changed
    // A run that had nothing to do is still recorded as successful, unlike an automatic run that
    // is switched off.
    EXPECT_EQ(m_database.QueryInt("SELECT RESULT FROM S_RESULT WHERE DEVICETYPE = 1"), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("No folder is synchronized with Google"), std::string::npos) << log;
}

TEST_F(SynchronizeEntry, AnInternetCalendarRunUpdatesNewCalendarsAndRecordsWhatChanged)
{
    testsupport::ScopedTimeZone zone("UTC");
    // Without a subscription the run changes nothing; its result is recorded.
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeAuto, 0, 1), 0u);
    EXPECT_EQ(m_flags, 0u);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_RESULT WHERE DEVICETYPE = 2 AND RESULT = 0"), 1);

    testsupport::FakeGoogleServer server;
    // The file holds one all-day event and is served with the entity tag "h1", which the
    // subscription must have stored afterwards.
    server.SetDownload("/holidays.ics",
                       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\n"
                       "UID:h1@example.org\r\nDTSTART;VALUE=DATE:20300101\r\nSUMMARY:New year\r\nEND:VEVENT\r\n"
                       "END:VCALENDAR\r\n",
                       "\"h1\"", "");
    const std::string folder = "(SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3)";
    // The date 1899-12-30 is the zero of OLE dates and marks a subscription that was never
    // updated, which is how the run for new calendars finds it. The 7 is the number of days
    // between automatic updates.
    m_database.Exec("INSERT INTO S_ICAL_FOLDER (UIDS, UIDFOLDER, SZ_ID, SZ_NAME, SZ_DESC, SZ_ETAG, DT_SYNC_HH, "
                    "SPAN_UPDATE, SPAN_DEFAULT, F_ATTACH) SELECT 9100, " + folder + ", '" +
                    server.Url("/holidays.ics") + "', 'Holidays', '', '', '1899-12-30 00:00:00', 7, 0, 0 "
                    "FROM RDB$DATABASE");
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeAuto, 0, 1), 0u);
    EXPECT_EQ(m_flags, 1u);
    // The join through FOLDERCONTENT checks that the event landed in the folder of the
    // subscription and not merely somewhere in the database.
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM FOLDERCONTENT C JOIN EVENTS E ON E.UID = C.UID "
                                  "WHERE E.SZ_NAME = 'New year' AND C.UIDFOLDER = " + folder),
              1);
    EXPECT_EQ(m_database.QueryText("SELECT SZ_ETAG FROM S_ICAL_FOLDER WHERE UIDS = 9100"), "\"h1\"");
    const std::string log = Log();
    EXPECT_NE(log.find("Synchronized now " + server.Url("/holidays.ics") + " 1"), std::string::npos) << log;

    // Updated now: a second run for new calendars only asks the server nothing.
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeAuto, 0, 1), 0u);
    // The count covers the whole test, so 1 is the download of the previous run and nothing was
    // added.
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(m_flags, 0u);
    // Nor does an automatic run before the subscription's week has passed.
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeAuto, 0, 0), 0u);
    EXPECT_EQ(server.RequestCount(), 1u);
    // The user's "update now" asks for it all the same, as the thread hands the request over.
    EXPECT_EQ(Run(DatabasePath(), u"", syncentry::kModeManual, 0, 0), 0u);
    // The manual mode passes over the 7-day span, so the file is requested a second time although
    // it was updated just now.
    EXPECT_EQ(server.RequestCount(), 2u);
}
