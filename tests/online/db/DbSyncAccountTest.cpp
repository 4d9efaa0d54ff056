/*
 * Runs the database calls behind a Google sync account against a real user database and checks the
 * rows they leave. A test stores an account row in S_DEVICE first, and the uid it gets back ties
 * the rows of S_FOLDER and S_MCATEGORY to that account. The calls run in write transactions whose
 * HRESULT tells the test whether the work was accepted. The record objects carry state from call
 * to call: a store fills in row, folder and category uids, which later calls and plain SQL queries
 * use. Rows the calls would not produce themselves, such as another user's account or a broken
 * blob, are inserted directly.
 */
#include "core/log/ResultCodesProgram.h"
#include "core/paths/SyncSupport.h"
#include "db/DbOperationBoundary.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/CGoogleContactGroupInfo.h"
#include "online/CGoogleContactsInfo.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/CSyncDeviceRecord.h"
#include "online/DbSyncAccount.h"
#include "online/DbSyncFolders.h"
#include "online/GoogleRecordBlobs.h"
#include "platform/files/CMemFile.h"
#include "support/CapturedAppLog.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using readertest::UserDatabase;

// Expected when a folder is stored under an account uid that has no S_DEVICE row.
constexpr HRESULT kInvalidData = HRESULT(0x80040602);
// Expected when the account row concerned belongs to another user.
constexpr HRESULT kInvalidPermission = HRESULT(0x80040603);

// Runs the statements in one write transaction of DBA's session, as the program's operations do.
HRESULT RunInSession(UserDatabase& database, const std::function<void(CDbDataBase*, CDbTransaction*)>& body)
{
    // The body returns nothing, so a refusal inside a DbExec_ call reaches the test only as the
    // HRESULT of the transaction. Values the body writes through captured references stay readable
    // afterwards.
    CDbDataBase* db = database.Db();
    return RunDbTransaction(*db, TransactionMode::WriteWait, [&](CDbTransaction& tr) { body(db, &tr); }, __FILE__,
                            __LINE__);
}

// Stores a Google account row for DBA and answers its uid through the last parameter. The device
// id is derived from the account name, so storing the same name twice addresses the same row.
HRESULT StoreDevice(UserDatabase& database, const CString& account, const std::vector<BYTE>& data, int& uid)
{
    return RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) {
        CMemFile file;
        // With an empty vector nothing is written and the file stays at length zero, which the
        // store takes as "keep the blob that is there".
        if (!data.empty())
            file.Write(data.data(), UINT(data.size()));
        DbExec_S_U_DEVICE(db, tr, u"DBA", syncdevice::kGoogle, account, BuildSyncDeviceId(account), file, uid);
    });
}

std::string Text(int value) { return std::to_string(value); }

std::vector<BYTE> Bytes(const CMemFile& file) { return file.GetBytes(); }

} // namespace

// Having no account is a normal state: the read succeeds and leaves the list empty instead of
// reporting an error.
TEST(DbSyncAccount, AUserWithoutAccountsReadsNone)
{
    UserDatabase database;
    CSyncDeviceRecordStorage devices;
    EXPECT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_DEVICE(db, tr, devices); }), 0);
    EXPECT_TRUE(devices.IsEmpty());
}

TEST(DbSyncAccount, TheAccountRowKeepsItsUidForItsAccountAndMakesWayForAnother)
{
    UserDatabase database;
    int uid = 0;
    ASSERT_EQ(StoreDevice(database, u"anna@example.org", {1, 2, 3}, uid), 0);
    ASSERT_NE(uid, 0);
    // This row is a marker: it hangs on the account's uid, so whether it survives shows if a later
    // store updated the device row or replaced it. The value 9001 is an arbitrary row number.
    database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, OBJ, SZ_ID) VALUES (" + Text(uid) + ", 9001, 3, 'cal')");

    CSyncDeviceRecordStorage devices;
    ASSERT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_DEVICE(db, tr, devices); }), 0);
    // Has to stop the test on failure, because the next line takes the first element.
    ASSERT_EQ(devices.GetSize(), 1);
    const CSyncDeviceRecord& row = *devices[0];
    EXPECT_EQ(row.m_uid, uid);
    EXPECT_EQ(row.m_deviceType, 1);
    EXPECT_EQ(row.m_name, u"Google Account");
    EXPECT_EQ(row.m_account, u"anna@example.org");
    EXPECT_EQ(row.m_deviceId, BuildSyncDeviceId(u"anna@example.org"));
    EXPECT_EQ(Bytes(row.m_data), (std::vector<BYTE>{1, 2, 3}));
    // The exact creation time is unknown to the test. A FILETIME of any present-day moment has a
    // nonzero high half, so this is enough to tell a real time from an unset one.
    EXPECT_NE(row.m_created.dwHighDateTime, 0u);

    // The same account again: same row, new blob; an empty data file keeps the stored blob.
    int again = 0;
    ASSERT_EQ(StoreDevice(database, u"anna@example.org", {4, 5}, again), 0);
    EXPECT_EQ(again, uid);
    ASSERT_EQ(StoreDevice(database, u"anna@example.org", {}, again), 0);
    // The blob went from three bytes to {4, 5}, and the empty store after that left it alone, so
    // two bytes remain.
    EXPECT_EQ(database.QueryInt("SELECT OCTET_LENGTH(BDATA) FROM S_DEVICE WHERE UID = " + Text(uid)), 2);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_FOLDER"), 1);

    // Another account replaces the row, and the former account's folders go with it.
    int other = 0;
    ASSERT_EQ(StoreDevice(database, u"bert@example.org", {6}, other), 0);
    // The new account must not inherit the old uid, or rows that refer to the former account would
    // seem to belong to the new one.
    EXPECT_NE(other, uid);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_DEVICE"), 1);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_FOLDER"), 0);
}

// An account can be held by one user at a time. Both the store and the removal check the owner of
// the existing row, and a refusal leaves that row as it was.
TEST(DbSyncAccount, AnAccountAnotherUserHoldsIsRefusedAndKept)
{
    testsupport::CapturedAppLog log;
    UserDatabase database({"EVA"});
    // Built with the same function StoreDevice uses, so that DBA's attempt below meets EVA's row
    // by its device id.
    const std::string id = CStringA(BuildSyncDeviceId(u"eva@example.org")).GetString();
    database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                  "VALUES (8001, 'EVA', 1, 'Google Account', 'eva@example.org', '" + id + "', 'x', CURRENT_TIMESTAMP)");
    int uid = 0;
    EXPECT_EQ(StoreDevice(database, u"eva@example.org", {1}, uid), kInvalidPermission);
    // A refused store leaves the caller's uid untouched, so no uid of a foreign row leaks into
    // later calls.
    EXPECT_EQ(uid, 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_DEVICE WHERE SZ_USER = 'EVA'"), 1);
    // Nor may DBA, who is no administrator here, remove it.
    EXPECT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_D_DEVICE(db, tr, u"EVA", 1, 8001); }),
              kInvalidPermission) << log.Text();
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_DEVICE WHERE SZ_USER = 'EVA'"), 1);
}

// Removing an account cleans up the sync tables completely but treats the user's own folders
// gently: they are marked as deleted and their rows stay in FOLDERS.
TEST(DbSyncAccount, RemovingTheAccountPutsItsFoldersIntoTheDeletedItemsAndDropsItsResult)
{
    UserDatabase database;
    int uid = 0;
    ASSERT_EQ(StoreDevice(database, u"anna@example.org", {1}, uid), 0);
    const int calendarFolder = database.FolderOfType(3);
    const int contactsFolder = database.FolderOfType(4);
    CGoogleCalendarInfo calendar;
    calendar.m_googleId = u"anna@example.org";
    calendar.m_localFolder = calendarFolder;
    CGoogleContactsInfo contacts;
    contacts.m_itemKind = googlekind::kContacts;
    contacts.m_googleId = u"me";
    contacts.m_localFolder = contactsFolder;
    CGoogleContactGroupInfo group;
    group.m_resourceName = u"contactGroups/friends";
    group.m_name = u"Friends";
    // The contacts row goes in before the group. The group call receives only the account uid and
    // the group, and it makes the group's folder below the local contacts folder, which it has to
    // learn from the stored rows.
    ASSERT_EQ(RunInSession(database,
                  [&](CDbDataBase* db, CDbTransaction* tr) {
                      DbExec_S_IU_FOLDER(db, tr, uid, calendar);
                      DbExec_S_IU_FOLDER(db, tr, uid, contacts);
                      DbExec_S_I_MCATEGORY(db, tr, u"DBA", uid, group);
                  }),
              0);
    // The loop at the end looks up this folder, so the test is pointless unless the group really
    // got one.
    ASSERT_NE(group.m_folder, 0);
    // The result row hangs on user and device type and not on the account uid, so its removal is
    // checked separately.
    database.Exec("INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT) VALUES ('DBA', 1, 5)");

    ASSERT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_D_DEVICE(db, tr, u"DBA", 1, uid); }),
              0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_DEVICE"), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_FOLDER"), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_MCATEGORY"), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_RESULT"), 0);
    // The category was made for the group by the sync itself, so it is deleted outright and not
    // moved to the deleted items.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM MCATEGORIES WHERE UID = " + Text(group.m_category)), 0);
    // Each of the three folders must still have exactly one row, with DBA named as the user who
    // deleted it.
    for (int folder : {calendarFolder, contactsFolder, group.m_folder})
        EXPECT_EQ(database.QueryRows("SELECT SZ_USER_DELETED FROM FOLDERS WHERE UID = " + Text(folder), 1),
                  (std::vector<std::vector<std::string>>{{"DBA"}}))
            << folder;
}

// Stores one record of each kind plus a calendar without a local folder, checks the raw columns,
// then reads them back as typed records.
TEST(DbSyncAccount, FolderRowsReadBackAsTheirRecords)
{
    UserDatabase database;
    int uid = 0;
    ASSERT_EQ(StoreDevice(database, u"anna@example.org", {1}, uid), 0);
    const int calendarFolder = database.FolderOfType(3);
    CGoogleCalendarInfo shared;
    shared.m_googleId = u"team@group.calendar.google.com";
    shared.m_name = u"Team";
    shared.m_accessRole = googlerole::kReader;
    shared.m_localFolder = calendarFolder;
    shared.m_timeZone = u"Europe/Berlin";
    // No local folder is set here, which is how a Google calendar the user did not choose is
    // stored.
    CGoogleCalendarInfo unticked;
    unticked.m_googleId = u"unticked@example.org";
    unticked.m_accessRole = googlerole::kWriter;
    CGoogleFolderInfo tasks;
    tasks.m_itemKind = googlekind::kTaskList;
    tasks.m_googleId = u"MDk";
    tasks.m_name = u"My Tasks";
    tasks.m_primary = 1;
    CGoogleContactsInfo contacts;
    contacts.m_itemKind = googlekind::kContacts;
    contacts.m_googleId = u"me";
    ASSERT_EQ(RunInSession(database,
                  [&](CDbDataBase* db, CDbTransaction* tr) {
                      for (CGoogleFolderInfo* f : std::initializer_list<CGoogleFolderInfo*>{&shared, &unticked, &tasks,
                                                                                            &contacts})
                          DbExec_S_IU_FOLDER(db, tr, uid, *f);
                  }),
              0);
    // The rows come back in the order they were stored. Only the shared calendar has the reader
    // role, hence its 1 for read-only. Records without a local folder store null and not 0, and
    // the contacts record has no blob of its own.
    EXPECT_EQ(database.QueryRows("SELECT F_READONLY, UIDFOLDER, IIF(BDATA IS NULL, 'none', 'blob') FROM S_FOLDER "
                                 "ORDER BY UIDS",
                                 3),
              (std::vector<std::vector<std::string>>{{"1", Text(calendarFolder), "blob"},
                                                     {"0", "<null>", "blob"},
                                                     {"0", "<null>", "blob"},
                                                     {"0", "<null>", "none"}}));

    // Stored again without its row: the account's row of that calendar is updated, not doubled.
    const int sharedRow = shared.m_storedRow;
    // Without the row number the store can find the existing row only through the account and the
    // Google id. It has to write the number back into the record, or the next store would search
    // again.
    shared.m_storedRow = 0;
    shared.m_name = u"Team renamed";
    ASSERT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_IU_FOLDER(db, tr, uid, shared); }), 0);
    EXPECT_EQ(shared.m_storedRow, sharedRow);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_FOLDER"), 4);

    CGoogleFoldersStorage folders;
    ASSERT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_E_FOLDER(db, tr, uid, folders); }), 0);
    // Rows are sorted into calendars, task lists and contacts by their kind. Within the calendars
    // the stored order holds, so index 0 is the shared one.
    ASSERT_EQ(folders.m_calendars.GetSize(), 2);
    const CGoogleCalendarInfo& team = *folders.m_calendars[0];
    EXPECT_EQ(team.m_name, u"Team renamed");
    EXPECT_EQ(team.m_accessRole, googlerole::kReader);
    EXPECT_EQ(team.m_timeZone, u"Europe/Berlin");
    EXPECT_EQ(team.m_localFolder, calendarFolder);
    // Whether a folder counts as selected follows from its local folder: the shared calendar has
    // one and reads as 1, the calendar without one reads as 0.
    EXPECT_EQ(team.m_selected, 1);
    EXPECT_EQ(folders.m_calendars[1]->m_selected, 0);
    ASSERT_EQ(folders.m_taskLists.GetSize(), 1);
    EXPECT_EQ(folders.m_taskLists[0]->m_name, u"My Tasks");
    EXPECT_EQ(folders.m_taskLists[0]->m_primary, 1);
    ASSERT_NE(folders.m_contacts, nullptr);
    // The test gave the contacts no name and their row has no blob, yet the record reads back with
    // this fixed name.
    EXPECT_EQ(folders.m_contacts->m_name, u"Contacts");
    EXPECT_EQ(folders.m_contacts->m_selected, 0);

    // Deleting the sync row only cuts the link to Google. The local calendar folder with its
    // contents must stay, which the last check confirms.
    ASSERT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_D_FOLDER(db, tr, sharedRow); }), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM S_FOLDER WHERE UIDS = " + Text(sharedRow)), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM FOLDERS WHERE UID = " + Text(calendarFolder)), 1);
}

TEST(DbSyncAccount, FoldersOfAnUnknownAccountAreRefusedAndUndecodableBlobsFail)
{
    testsupport::CapturedAppLog log;
    UserDatabase database;
    CGoogleFolderInfo tasks;
    tasks.m_itemKind = googlekind::kTaskList;
    tasks.m_googleId = u"x";
    // No S_DEVICE row has uid 4242, so the store is refused before a folder row without an owner
    // can arise.
    EXPECT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_IU_FOLDER(db, tr, 4242, tasks); }),
              kInvalidData);

    int uid = 0;
    ASSERT_EQ(StoreDevice(database, u"anna@example.org", {1}, uid), 0);
    // The blob is no valid record. One such row makes the whole read fail with an error instead of
    // being skipped, so the caller cannot mistake a partial list for a complete one.
    database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, OBJ, SZ_ID, BDATA) VALUES (" + Text(uid) + ", 9002, 6, 'x', 'junk')");
    CGoogleFoldersStorage folders;
    EXPECT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_E_FOLDER(db, tr, uid, folders); }),
              QRVN_E_INVALID_DATA);
}

// A stored contact group creates three things: its S_MCATEGORY row, a category and a folder. The
// uids of all three are written back into the group record.
TEST(DbSyncAccount, ContactGroupsGetAHiddenCategoryAndAFolderBelowTheContacts)
{
    UserDatabase database;
    int uid = 0;
    ASSERT_EQ(StoreDevice(database, u"anna@example.org", {1}, uid), 0);
    const int contactsFolder = database.FolderOfType(4);
    CGoogleContactsInfo contacts;
    contacts.m_itemKind = googlekind::kContacts;
    contacts.m_googleId = u"me";
    contacts.m_localFolder = contactsFolder;
    CGoogleContactGroupInfo friends;
    friends.m_resourceName = u"contactGroups/3f1";
    friends.m_name = u"Friends";
    CGoogleContactGroupInfo mine;
    mine.m_resourceName = u"contactGroups/myContacts";
    mine.m_name = u"myContacts";
    mine.m_systemGroup = 1;
    mine.m_etag = u"e1";
    ASSERT_EQ(RunInSession(database,
                  [&](CDbDataBase* db, CDbTransaction* tr) {
                      DbExec_S_IU_FOLDER(db, tr, uid, contacts);
                      DbExec_S_I_MCATEGORY(db, tr, u"DBA", uid, friends);
                      DbExec_S_I_MCATEGORY(db, tr, u"DBA", uid, mine);
                  }),
              0);
    EXPECT_EQ(friends.m_categoryName, u"Friends");
    // The category is hidden from the user and valid for contacts only, not for events.
    EXPECT_EQ(database.QueryRows("SELECT F_HIDDEN, F_CONTACT, F_EVENT FROM MCATEGORIES WHERE UID = " +
                                     Text(friends.m_category),
                                 3),
              (std::vector<std::vector<std::string>>{{"1", "1", "0"}}));
    // The folder takes the group's name, has the contacts type 4 and sits directly below the local
    // contacts folder.
    EXPECT_EQ(database.QueryRows("SELECT T.PARENT, F.FTYPE, F.SZ_NAME FROM FOLDERTREE T JOIN FOLDERS F ON F.UID = T.UID "
                                 "WHERE T.UID = " + Text(friends.m_folder),
                                 3),
              (std::vector<std::vector<std::string>>{{Text(contactsFolder), "4", "Friends"}}));
    EXPECT_EQ(database.QueryRows("SELECT SZ_ETAG FROM S_MCATEGORY WHERE UIDS = " + Text(friends.m_storedRow), 1),
              (std::vector<std::vector<std::string>>{{""}}));   // empty, not null

    // Stored again, the group is answered as it is.
    CGoogleContactGroupInfo again;
    // Only the names are set, so the equal uids below prove that the call found the existing group
    // and made no second folder or category.
    again.m_resourceName = u"contactGroups/3f1";
    again.m_name = u"Friends";
    ASSERT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_I_MCATEGORY(db, tr, u"", uid, again); }),
              0);
    EXPECT_EQ(again.m_storedRow, friends.m_storedRow);
    EXPECT_EQ(again.m_folder, friends.m_folder);
    EXPECT_EQ(again.m_category, friends.m_category);

    // The update of a group's row: an empty etag is stored as null.
    mine.m_resourceName = u"contactGroups/myContacts2";
    mine.m_etag.Empty();
    // The update gets no account uid and finds the row by the record's stored row number, which is
    // why the resource name itself may change here.
    ASSERT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_MCATEGORY(db, tr, mine); }), 0);
    EXPECT_EQ(database.QueryRows("SELECT SZ_ID, SZ_ETAG FROM S_MCATEGORY WHERE UIDS = " + Text(mine.m_storedRow), 2),
              (std::vector<std::vector<std::string>>{{"contactGroups/myContacts2", "<null>"}}));

    CGoogleContactsInfo loaded;
    ASSERT_EQ(RunInSession(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_E_MCATEGORY(db, tr, uid, loaded); }),
              0);
    ASSERT_EQ(loaded.m_groups.size(), 2u);
    // Groups load in the order they were stored, so the first is the user's group and the second
    // the system group, whose flag must survive the round trip.
    const CGoogleContactGroupInfo& first = *loaded.m_groups[0];
    EXPECT_EQ(first.m_storedRow, friends.m_storedRow);
    EXPECT_EQ(first.m_folder, friends.m_folder);
    EXPECT_EQ(first.m_category, friends.m_category);
    EXPECT_EQ(first.m_resourceName, u"contactGroups/3f1");
    EXPECT_EQ(first.m_name, u"Friends");
    EXPECT_EQ(first.m_categoryName, u"Friends");
    EXPECT_NE(first.m_modified.dwHighDateTime, 0u);
    EXPECT_EQ(loaded.m_groups[1]->m_systemGroup, 1);
}

// The row of device type 2 is a decoy with result 99. Neither that row nor the changed mode may
// influence the answer.
TEST(DbSyncAccount, TheLastResultIsAlwaysTheGoogleAccounts)
{
    UserDatabase database;
    database.Exec({"INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT, DT_SYNC_HH, DT_SYNC_PC) "
                   "VALUES ('DBA', 1, 7, '2030-01-02 03:04:05', NULL)",
                   "INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT) VALUES ('DBA', 2, 99)"});
    int result = -1;
    // Both times start with a nonzero value, so the zeros checked below can come only from the
    // call clearing the output for a null column.
    FILETIME remote{1, 1}, local{1, 1};
    ASSERT_EQ(RunInSession(database,
                  [&](CDbDataBase* db, CDbTransaction* tr) {
                      // The mode is set before the read and put back to 0 in the same transaction
                      // body, so that the read alone runs under the changed mode.
                      DbExec_S_S_MODE(db, tr, 2);
                      DbExec_S_G_RESULT(db, tr, u"DBA", result, remote, local);
                      DbExec_S_S_MODE(db, tr, 0);
                  }),
              0);
    EXPECT_EQ(result, 7);
    EXPECT_NE(remote.dwHighDateTime, 0u);
    EXPECT_EQ(local.dwHighDateTime, 0u);
    EXPECT_EQ(local.dwLowDateTime, 0u);
}
