// The Google run on a real database and the fake Google server: the folder loop with runners of the
// test's own, the one-shot requests and the installation stamp, the folder lists that follow Google, and
// the upgrade of an account record of the older contacts feed.
#include "sync/GoogleSyncTestSupport.h"
#include "sync/SyncEngineSupport.h"

#include "core/paths/Profile.h"
#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "items/CDbTreeFolderElem.h"
#include "procs/DbFolders.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/CServiceGCal.h"
#include "online/GoogleAccountBlob.h"
#include "online/GoogleRecordBlobs.h"
#include "platform/files/CMemFile.h"
#include "platform/registry/Registry.h"
#include "support/db/ItemRows.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/CSyncManBase.h"
#include "sync/SyncGoogleFolders.h"
#include "sync/SyncGoogleRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::FakeGoogleServer;

namespace {

constexpr int kDevice = 8001;

std::vector<uint8_t> AccountBytes(const char16_t* email, const char16_t* refresh)
{
    // The record goes through WriteGoogleAccountInfo and carries the current version, so tests
    // that use it load an account that needs no upgrade; OlderAccountBytes is the counterpart.
    CGoogleAccountInfo account;
    account.m_recordVersion = googleversion::kCurrent;
    account.m_contactsDataVersion = 0x10002;
    account.m_email = email;
    account.m_accessToken = u"ya29.stored";
    account.m_refreshToken = refresh;
    CMemFile file(1024);
    EXPECT_TRUE(WriteGoogleAccountInfo(file, account));
    return file.GetBytes();
}

// An account record as the older feed's program wrote it (version 0x00010001).
std::vector<uint8_t> OlderAccountBytes()
{
    std::vector<uint8_t> bytes;
    auto number = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    };
    auto text = [&](const std::u16string& value) {
        // A text is its length in UTF-16 units, then each unit with the low byte first, without a
        // closing zero: "1//old" takes 4 + 12 = 16 bytes.
        number(uint32_t(value.size()));
        for (char16_t unit : value) {
            bytes.push_back(uint8_t(unit));
            bytes.push_back(uint8_t(unit >> 8));
        }
    };
    number(0x00100128);
    number(0x00010001);
    // The e-mail address, the access token and the refresh token come first, in this order; each
    // empty text after them is just a length of 0.
    for (const char16_t* value : {u"anna@example.org", u"ya29.old", u"1//old", u"", u"", u""})
        text(value);
    number(0x00100128);
    // Pads with zeros to the next multiple of 256. The 96 bytes written so far become 256; a
    // length that is already a multiple would gain a whole further block, so there is some padding
    // in every case.
    bytes.resize((bytes.size() / 256 + 1) * 256, 0);
    return bytes;
}

std::vector<uint8_t> CalendarBytes(const char16_t* id, const char16_t* name, COLORREF colour)
{
    CGoogleCalendarInfo calendar;
    calendar.m_googleId = id;
    calendar.m_name = name;
    calendar.m_accessRole = googlerole::kOwner;
    calendar.m_backgroundColor = colour;
    CMemFile file(256);
    EXPECT_TRUE(WriteGoogleCalendarInfo(file, calendar));
    return file.GetBytes();
}

std::vector<uint8_t> TaskListBytes(const char16_t* id, const char16_t* name)
{
    CGoogleFolderInfo list;
    // Kind 6 stands for task lists and has to agree with the OBJ value of the folder row that
    // holds this record.
    list.m_itemKind = 6;
    list.m_googleId = id;
    list.m_name = name;
    CMemFile file(256);
    EXPECT_TRUE(WriteGoogleFolderInfo(file, list));
    return file.GetBytes();
}

// Holds what a run needs: a home and a log of its own, a database, and a session opened on DBA's
// first calendar. Members are destroyed from the bottom up, so the session ends before its
// database, and the log outlives both. Accounts and folder rows are written straight into the
// tables, and must be there before LoadGoogleAccount or RunGoogleSync reads them.
struct RunRig {
    RunRig()
    {
        folder = int(database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
        session = std::make_unique<CDbManagerSync>(u"DBA", folder);
        session->SetCryptKey(CString());
        EXPECT_EQ(session->Connect(u"", CString(database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1,
                                   nullptr, 1),
                  0);
    }
    void AddAccount(int device, const std::vector<uint8_t>& record, const std::string& email = "anna@example.org")
    {
        // DEVICEID is made from the device number, so two accounts do not share one. The address
        // is given apart from the one inside the record, and a second account has to pass its own.
        database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                      "VALUES (" + std::to_string(device) + ", 'DBA', 1, 'Google Account', '" + email + "', 'dev" +
                      std::to_string(device) + "', " +
                      dbtest::BlobLiteral(record) + ", CURRENT_TIMESTAMP)");
    }
    void AddFolderRow(int device, int row, int kind, int localFolder, const std::string& googleId,
                      const std::vector<uint8_t>& record)
    {
        // A localFolder of 0 and an empty record are written as NULL, that is, a row bound to no
        // folder or with no stored details.
        database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID, BDATA) VALUES (" +
                      std::to_string(device) + ", " + std::to_string(row) + ", " +
                      (localFolder ? std::to_string(localFolder) : std::string("NULL")) + ", " + std::to_string(kind) +
                      ", '" + googleId + "', " + (record.empty() ? std::string("NULL") : dbtest::BlobLiteral(record)) +
                      ")");
    }
    long long Count(const std::string& sql) { return database.QueryInt(sql); }
    // A folder of DBA's below the first calendar, as the synchronization's set-up makes them.
    int NewFolder(const char16_t* name, int type = foldertype::kEvents)
    {
        CDbTreeFolderElem created;
        created.SetName(name);
        created.m_folderType = type;
        EXPECT_EQ(RunDbTransaction(
                      session->GetConnection(), TransactionMode::WriteNoWait,
                      [&](CDbTransaction& tr) { DbExec_I_FOLDER(session->GetSyncDb(), &tr, folder, created, false); },
                      __FILE__, __LINE__),
                  0);
        // The insert gives the new number back in created, so it is read after the transaction has
        // ended.
        return created.m_uid;
    }

    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::SyncDatabase database;
    int folder = 0;
    std::unique_ptr<CDbManagerSync> session;
};

// A session whose run answers a fixed code after counting its changes.
class FixedSession : public CSyncManBase {
public:
    FixedSession(CDbManagerSync& db, HRESULT code, int local, int remote)
        : CSyncManBase(nullptr, new CSyncStorageDatabase(1, 1, &db, nullptr), new CSyncStorageBase(1, 2), nullptr,
                       nullptr),
          m_code(code), m_local(local), m_remote(remote)
    {
    }
    HRESULT Run() override
    {
        // The counts are set even when the code is a failure. The loop test can thus show that
        // changes of a session that did not answer 0 stay out of the totals.
        databaseStorage->appliedChanges = m_local;
        googleStorage->appliedChanges = m_remote;
        return m_code;
    }

private:
    HRESULT m_code;
    int m_local;
    int m_remote;
};

void WriteInstallStamp(const char16_t* stamp)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string value(stamp);
    // A REG_SZ value is sized in bytes and includes the closing zero: 12 digits give 13 * 2 = 26
    // bytes.
    ASSERT_EQ(RegSetValueExW(key, u"Stamp", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace

TEST(SyncGoogleRun, AHardFailureEndsTheFolderLoopAndNothingToDoCountsNothing)
{
    RunRig rig;
    rig.AddAccount(kDevice, AccountBytes(u"anna@example.org", u"1//anna"));
    for (int i = 1; i <= 3; ++i)
        rig.AddFolderRow(kDevice, 9000 + i, 3, rig.folder, "c" + std::to_string(i),
                         CalendarBytes((u"c" + std::u16string(1, char16_t(u'0' + i))).c_str(), u"Calendar", 0));
    CGoogleFoldersArray folders;
    CGoogleAccountInfo account;
    CServiceGCal service;
    ASSERT_EQ(LoadGoogleAccount(*rig.session, account, service, folders), 0);
    ASSERT_EQ(folders.GetSize(), 3);

    // What each calendar's session answers; a session that answers 0 made one change a side.
    const struct {
        const char* name;
        HRESULT codes[3];
        HRESULT result;
        std::vector<std::string> ran;
        // Expected for either side, since every session claims one local and one remote change. In
        // the first case c1 adds 1, c2 fails hard and c3 is not reached, so both totals are 1.
        int counted;
    } cases[] = {
        {"the 2nd fails hard", {0, HRESULT(0x80040708), 0}, HRESULT(0x80040708), {"c1", "c2"}, 1},
        {"nothing to do counts nothing", {HRESULT(0x80040702), HRESULT(0x80040703), 0}, 0, {"c1", "c2", "c3"}, 1},
        {"soft codes go on uncounted", {HRESULT(0x80040501), 1, 0}, 0, {"c1", "c2", "c3"}, 1},
        {"a stop is hard", {HRESULT(0x80040740), 0, 0}, HRESULT(0x80040740), {"c1"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ran;
        GoogleFolderRunners runners;
        runners.calendar = [&](CGoogleAccountInfo&, CGoogleFolderInfo& folder, int& local, int& remote) {
            // The id is noted first, so ran.size() - 1 is the index of the current session: 0 for
            // c1, 1 for c2.
            ran.push_back(platform::Utf16ToUtf8(folder.m_googleId.GetString()));
            return RunGoogleFolderSession(nullptr, *rig.session,
                                          new FixedSession(*rig.session, c.codes[ran.size() - 1], 1, 1), true, local,
                                          remote);
        };
        int local = 0;
        int remote = 0;
        EXPECT_EQ(RunGoogleFolderLoop(*rig.session, service, account, folders, runners, local, remote), c.result);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(local, c.counted);
        EXPECT_EQ(remote, c.counted);
    }
}

// Two accounts are loaded at once, but there is a single service object. The loop has to give it
// the tokens of a folder's account before that folder's runner is called, or the second calendar
// would be asked for with the first account's tokens.
TEST(SyncGoogleRun, EachFolderRunsWithItsOwnAccountsRecord)
{
    RunRig rig;
    rig.AddAccount(kDevice, AccountBytes(u"anna@example.org", u"1//anna"));
    rig.AddAccount(kDevice + 1, AccountBytes(u"bert@example.org", u"1//bert"), "bert@example.org");
    rig.AddFolderRow(kDevice, 9001, 3, rig.folder, "anna-cal", CalendarBytes(u"anna-cal", u"Anna", 0));
    rig.AddFolderRow(kDevice + 1, 9002, 3, rig.folder, "bert-cal", CalendarBytes(u"bert-cal", u"Bert", 0));
    CGoogleFoldersArray folders;
    CGoogleAccountInfo account;
    CServiceGCal service;
    ASSERT_EQ(LoadGoogleAccount(*rig.session, account, service, folders), 0);
    std::vector<std::pair<std::string, std::string>> seen;
    GoogleFolderRunners runners;
    runners.calendar = [&](CGoogleAccountInfo& folderAccount, CGoogleFolderInfo& folder, int& local, int& remote) {
        CString email, accessToken, refreshToken;
        // The tokens are taken from the service at the moment of the call, which shows that the
        // switch was made before the runner started.
        service.GetTokens(email, accessToken, refreshToken);
        EXPECT_EQ(folderAccount.m_refreshToken, refreshToken);
        seen.emplace_back(platform::Utf16ToUtf8(folder.m_googleId.GetString()),
                          platform::Utf16ToUtf8(refreshToken.GetString()));
        local = remote = 0;
        return HRESULT(0);
    };
    int local = 0, remote = 0;
    ASSERT_EQ(RunGoogleFolderLoop(*rig.session, service, account, folders, runners, local, remote), 0);
    const std::vector<std::pair<std::string, std::string>> expected = {{"anna-cal", "1//anna"},
                                                                       {"bert-cal", "1//bert"}};
    EXPECT_EQ(seen, expected);
}

TEST(SyncGoogleRun, AFullRunConsumesTheOneShotRequestsAndAFastRunAsksGoogleNothing)
{
    RunRig rig;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    server.SetPagedList("/calendar/v3/users/me/calendarList", "items", {{}});
    server.SetResource("/calendar/v3/users/me/settings/timezone", "{\"kind\": \"calendar#setting\", \"value\": "
                                                                   "\"Europe/Berlin\"}");
    rig.AddAccount(kDevice, AccountBytes(u"anna@example.org", u"1//anna"));
    rig.AddFolderRow(kDevice, 9001, 3, rig.folder, "c1", CalendarBytes(u"c1", u"Calendar", 0));
    // The stamps start out equal, so that only the later write of a new one looks like a fresh
    // installation.
    WriteInstallStamp(u"261215100000");
    WriteProfileString(u"Sync", u"Stamp", u"261215100000");
    CCategoryMan categories;
    CCustomColumnMan fields;

    // FAST: no list, no zone; a new stamp asks for a full calendar run, which FAST leaves standing.
    WriteInstallStamp(u"261215110000");
    int local = 0, remote = 0;
    // The calendar's own session may talk to Google; what the run itself asks is looked at.
    const auto runRequests = [&server] {
        // Only addresses with /users/me/ are kept, which both the calendar list and the time zone
        // setting have. Requests are gathered from the server's start, so a later call repeats the
        // earlier ones.
        std::vector<std::string> paths;
        for (const auto& request : server.Requests())
            if (request.url.find("/users/me/") != std::string::npos)
                paths.push_back(request.url);
        return paths;
    };
    RunGoogleSync(nullptr, 0, *rig.session, categories, fields, false, local, remote);
    EXPECT_TRUE(runRequests().empty());
    // The request is still standing while the stored stamp is already the new one, so it is this
    // value that carries the need for a full run to the next session.
    EXPECT_EQ(GetProfileInt(u"Sync", u"SAA", 0), 1u);
    EXPECT_EQ(GetProfileString(u"Sync", u"Stamp"), CString(u"261215110000"));

    // A full run reads the list and the zone, then consumes the requests without bit 0x10.
    WriteProfileInt(u"Sync", u"SAC", 0x11);
    WriteProfileInt(u"Sync", u"SAT", 2);
    RunGoogleSync(nullptr, 0, *rig.session, categories, fields, true, local, remote);
    // The default of 7 tells a written 0 from a missing value, which would read as 7.
    EXPECT_EQ(GetProfileInt(u"Sync", u"SAA", 7), 0u);
    EXPECT_EQ(GetProfileInt(u"Sync", u"SAC", 0), 0x11u);
    EXPECT_EQ(GetProfileInt(u"Sync", u"SAT", 7), 0u);
    // The list holds the requests of both runs, so exactly one of each also confirms that the fast
    // run asked for neither.
    EXPECT_EQ(runRequests(), (std::vector<std::string>{"/calendar/v3/users/me/calendarList",
                                                    "/calendar/v3/users/me/settings/timezone"}));
    EXPECT_TRUE(rig.log.Has("TZ-G-Europe/Berlin"));
}

TEST(SyncGoogleRun, AUserWhomTheAdministratorTookTheRightFromIsNotSynchronized)
{
    RunRig rig;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    rig.AddAccount(kDevice, AccountBytes(u"anna@example.org", u"1//anna"));
    rig.AddFolderRow(kDevice, 9001, 3, rig.folder, "c1", CalendarBytes(u"c1", u"Calendar", 0));
    // Account and calendar are complete, so this row is the one reason for the refusal; its device
    // type 1 is the type AddAccount writes.
    rig.database.Exec("INSERT INTO S_PERMISSIONS (SZ_USER, DEVICETYPE, F_ACCESS) VALUES ('DBA', 1, 0)");
    CCategoryMan categories;
    CCustomColumnMan fields;
    int local = 0, remote = 0;

    EXPECT_EQ(RunGoogleSync(nullptr, 0, *rig.session, categories, fields, true, local, remote), HRESULT(0x80040603));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(rig.log.Has("Synchronization with Google is turned off for this user"));
}

TEST(SyncGoogleRun, FoldersFollowWhatGoogleLists)
{
    RunRig rig;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    const int taskFolder = rig.NewFolder(u"Errands", foldertype::kTasks);
    rig.AddAccount(kDevice, AccountBytes(u"anna@example.org", u"1//anna"));
    // The calendar gets a folder of its own because the run deletes it; the session was opened on
    // rig.folder, which has to stay.
    const int calendar = rig.NewFolder(u"Gone");
    rig.AddFolderRow(kDevice, 9001, 3, calendar, "gone", CalendarBytes(u"gone", u"Gone", 0));
    rig.AddFolderRow(kDevice, 9002, 6, taskFolder, "list1", TaskListBytes(u"list1", u"Errands"));
    // The server still lists the calendar but marks it deleted; the task list below keeps its id
    // and only has a new title.
    server.SetPagedList("/calendar/v3/users/me/calendarList", "items",
                        {{"{\"id\": \"gone\", \"summary\": \"Gone\", \"accessRole\": \"owner\", \"deleted\": true}"}});
    server.SetPagedList("/tasks/v1/users/@me/lists", "items",
                        {{"{\"kind\": \"tasks#taskList\", \"id\": \"list1\", \"title\": \"Shopping\"}"}});
    CGoogleFoldersArray folders;
    CGoogleAccountInfo account;
    synctest::TestGoogleService service;
    ASSERT_EQ(LoadGoogleAccount(*rig.session, account, service, folders), 0);
    ASSERT_EQ(SyncGoogleFolderLists(*rig.session, account, service, folders), 0);

    // The local folder and its pairing both go; a pairing left behind would point at a folder that
    // no longer exists.
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM FOLDERS WHERE UID = " + std::to_string(calendar)), 0);
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_FOLDER WHERE UIDS = 9001"), 0);
    EXPECT_TRUE(rig.log.Has("DELETED FOLDER gone"));
    EXPECT_EQ(rig.database.QueryText("SELECT SZ_NAME FROM FOLDERS WHERE UID = " + std::to_string(taskFolder)),
              "Shopping");
    EXPECT_TRUE(rig.log.Has("UPDATED FOLDER list1"));
    SyncResultRecord record;
    EXPECT_EQ(rig.session->FlagsOf(record) & 0x100000, 0x100000);
}

TEST(SyncGoogleRun, TheUpgradeNamesTheGroupsAsThePeopleApiDoes)
{
    RunRig rig;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    const int contactsFolder =
        int(rig.database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
    rig.AddAccount(kDevice, OlderAccountBytes());
    rig.AddFolderRow(kDevice, 9001, 4, contactsFolder, "me", {});
    // The rows cover three cases: a system group with an etag, a system group without one, and a
    // group of the user's own.
    rig.database.Exec("INSERT INTO S_MCATEGORY (UIDD, UIDS, F_SYSTEM, SZ_ID, SZ_NAME, SZ_ETAG) VALUES "
                      "(8001, 1, 1, '6', 'My Contacts', 'e1')");
    rig.database.Exec("INSERT INTO S_MCATEGORY (UIDD, UIDS, F_SYSTEM, SZ_ID, SZ_NAME) VALUES "
                      "(8001, 2, 1, 'd', 'Friends')");
    rig.database.Exec("INSERT INTO S_MCATEGORY (UIDD, UIDS, F_SYSTEM, SZ_ID, SZ_NAME) VALUES "
                      "(8001, 3, 0, '7ab3', 'Chess club')");
    // In the feed the short id is the last part of an address, so "6" and "d" have to be cut out
    // of it to match SZ_ID.
    auto entry = [](const char* id, const char* system) {
        return std::string("{\"id\": {\"$t\": \"http://www.google.com/m8/feeds/groups/anna%40example.org/base/") + id +
               "\"}, \"gContact$systemGroup\": {\"id\": \"" + system + "\"}}";
    };
    // Family has no row in S_MCATEGORY and must not gain one. The last entry names no system
    // group, so it keeps its short id.
    server.SetResource("/m8/feeds/groups/default/full",
                       "{\"feed\": {\"openSearch$totalResults\": {\"$t\": \"3\"}, \"openSearch$startIndex\": {\"$t\": "
                       "\"1\"}, \"openSearch$itemsPerPage\": {\"$t\": \"25\"}, \"entry\": [" +
                           entry("6", "Contacts") + ", " + entry("d", "Friends") + ", " + entry("e", "Family") +
                           ", {\"id\": {\"$t\": \"http://x/base/7ab3\"}}]}}");
    CGoogleFoldersArray folders;
    CGoogleAccountInfo account;
    synctest::TestGoogleService service;
    ASSERT_EQ(LoadGoogleAccount(*rig.session, account, service, folders), 0);
    // Makes sure the upgrade has something to do; a record already current would prove nothing.
    ASSERT_EQ(account.m_recordVersion, googleversion::kOlder);
    ASSERT_EQ(UpgradeGoogleAccountRecord(*rig.session, account, service, folders), 0);

    // In order of UIDS: 6 follows the system group Contacts and becomes myContacts, d becomes
    // friends, and 7ab3 just gets the prefix.
    EXPECT_EQ(rig.database.QueryText("SELECT LIST(SZ_ID, ',') FROM (SELECT SZ_ID FROM S_MCATEGORY ORDER BY UIDS)"),
              "contactGroups/myContacts,contactGroups/friends,contactGroups/7ab3");
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_MCATEGORY WHERE SZ_ETAG IS NOT NULL"), 0);
    EXPECT_EQ(account.m_recordVersion, googleversion::kCurrent);
    // Loading a second time shows that the new version was stored and not just set in the account
    // in memory.
    CGoogleFoldersArray again;
    CGoogleAccountInfo stored;
    ASSERT_EQ(LoadGoogleAccount(*rig.session, stored, service, again), 0);
    EXPECT_EQ(stored.m_recordVersion, googleversion::kCurrent);
    EXPECT_EQ(stored.m_email, CString(u"anna@example.org"));
}

TEST(SyncGoogleRun, TheRetiredGroupsFeedClearsTheContactsFolderWhateverItAnswers)
{
    for (int status : {400, 404, 410}) {
        SCOPED_TRACE(status);
        // Each status gets a new rig, as the upgrade changes the stored record and would not start
        // from the older version again.
        RunRig rig;
        FakeGoogleServer server;
        testsupport::ScopedGoogleEndpoints endpoints(server);
        const int contactsFolder =
            int(rig.database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
        rig.AddAccount(kDevice, OlderAccountBytes());
        rig.AddFolderRow(kDevice, 9001, 4, contactsFolder, "me", {});
        rig.database.Exec("INSERT INTO S_MCATEGORY (UIDD, UIDS, F_SYSTEM, SZ_ID, SZ_NAME) VALUES "
                          "(8001, 1, 1, '6', 'My Contacts')");
        // The fault answers a request in place of the groups, with HTML where JSON is expected.
        FakeGoogleServer::Fault gone;
        gone.status = status;
        gone.body = "Gone";
        gone.contentType = "text/html";
        server.PushFault(gone);
        CGoogleFoldersArray folders;
        CGoogleAccountInfo account;
        synctest::TestGoogleService service;
        ASSERT_EQ(LoadGoogleAccount(*rig.session, account, service, folders), 0);
        // The failed read of the groups does not fail the upgrade: it answers 0, drops the stored
        // group rows and logs clear.
        ASSERT_EQ(UpgradeGoogleAccountRecord(*rig.session, account, service, folders), 0);
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_MCATEGORY"), 0);
        EXPECT_TRUE(rig.log.Has("clear"));
        CGoogleFoldersArray again;
        CGoogleAccountInfo stored;
        ASSERT_EQ(LoadGoogleAccount(*rig.session, stored, service, again), 0);
        // The version moves on from 0x00010001 although the groups could not be read, so the next
        // load no longer finds the older one.
        EXPECT_EQ(stored.m_recordVersion, 0x00010002);
    }
}
