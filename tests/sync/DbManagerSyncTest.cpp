// CDbManagerSync on a real database: the flags a run's result carries, the result row it writes, and the
// delete that keeps a refused item's binding.
#include "sync/CDbManagerSync.h"
#include "sync/SyncTestDatabase.h"

#include "db/DbOperationBoundary.h"
#include "items/CCategoryObj.h"
#include "procs/DbCategories.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Checks CDbManagerSync from the flags it computes in memory up to two sessions writing at the
// same time. Record builds the result rows for the first tests, with one number serving as both
// device type and kind. The flag and name tests need no connection; the others set the crypt key,
// connect to a fresh database and compare the manager's answers with what SQL finds there. The
// last test uses two managers and two helper threads to hold one transaction open while the other
// session saves.
SyncResultRecord Record(int kind, int mode, int localChanges)
{
    SyncResultRecord record;
    record.deviceType = kind;
    record.kind = kind;
    record.mode = mode;
    record.localChanges = localChanges;
    return record;
}

} // namespace

TEST(DbManagerSync, TheResultFlagsSayWhatTheRunChanged)
{
    // The third row is the base: kind 1, mode 0 and no change give 0. The second differs from it
    // only in its kind, so 0x10000000 comes from kind 2. The bits of the other two rows come from
    // the mode, the local changes and the three setters.
    const struct {
        int kind, mode, localChanges;
        bool folders, categories, fields;
        int64_t flags;
    } cases[] = {
        {1, 1, 2, true, false, false, 0x01100001},  // manual Google run, two local changes, a renamed folder
        {2, 0, 0, false, false, false, 0x10000000}, // internet calendars without a change
        {1, 0, 0, false, false, false, 0},
        {1, 2, 0, false, true, true, 0x02011000},
    };
    for (const auto& c : cases) {
        // A new manager for each row, since the setters mark the object and a mark would carry
        // over into the next row.
        CDbManagerSync manager(u"DBA", 0);
        if (c.folders)
            manager.SetFoldersChanged();
        if (c.categories)
            manager.SetCategoriesChanged();
        if (c.fields)
            manager.SetFieldsChanged();
        EXPECT_EQ(manager.FlagsOf(Record(c.kind, c.mode, c.localChanges)), c.flags) << std::hex << c.flags;
    }
}

TEST(DbManagerSync, TheModifierIsTheUserMarkedAsSynchronization)
{
    CDbManagerSync manager(u"Anna", 0);
    EXPECT_EQ(manager.GetSyncUserName(), CString(u"Anna"));
    EXPECT_EQ(manager.GetSyncModifierName(), CString(u"#Anna"));
}

TEST(DbManagerSync, ASessionReadsAndWritesTheUsersResult)
{
    synctest::SyncDatabase database;
    CDbManagerSync manager(u"DBA", 0);
    ASSERT_EQ(manager.SetCryptKey(CString()), 0);
    ASSERT_EQ(manager.Connect(u"", CString(database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr, 1),
              0);
    // The session is marked as the synchronization's for as long as it lasts.
    EXPECT_EQ(dbtest::QueryText(manager.GetConnection(), "SELECT RDB$GET_CONTEXT('USER_SESSION', 'SYNC_MODE') FROM RDB$DATABASE"),
              "1");
    SyncResultRecord record = Record(2, 1, 3);
    // A failed run is stored like any other: saving it answers 0, and the failure code comes back
    // through GetSyncResult as a negative int.
    record.result = HRESULT(0x80040725);
    ASSERT_EQ(manager.SaveSyncResult(record), 0);
    int result = 0;
    // Both times start at zero. The record carries no time, so the first stays zero, while the
    // second is filled although none was given.
    FILETIME last{0, 0};
    FILETIME lastLocal{0, 0};
    ASSERT_EQ(manager.GetSyncResult(2, result, last, lastLocal), 0);
    EXPECT_EQ(result, int(0x80040725));
    EXPECT_EQ(last.dwHighDateTime, 0u); // no time given, none stored
    EXPECT_NE(lastLocal.dwHighDateTime, 0u);
    EXPECT_EQ(manager.Disconnect(1), 0);
    EXPECT_TRUE(manager.GetDatabasePath().IsEmpty());
}

TEST(DbManagerSync, ARefusedDeleteIsReportedAndLeavesTheItemAndNoLock)
{
    synctest::SyncDatabase database;
    // EVA's private contact: DBA may not remove it.
    const std::string folder =
        std::to_string(database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'EVA' AND FTYPE = 4"));
    database.Exec("INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, DT_CREATED, DT_MODIFIED, SZ_USER_OWNER, "
                  "SZ_USER_CREATED, SZ_USER_MODIFIED, GUID) VALUES (7001, 4, 0, 1, '2026-01-01 10:00:00', "
                  "'2026-01-02 10:00:00', 'EVA', 'EVA', 'EVA', 'guid-7001')");
    database.Exec("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + folder + ", 7001)");

    CDbManagerSync manager(u"DBA", 0);
    ASSERT_EQ(manager.SetCryptKey(CString()), 0);
    ASSERT_EQ(manager.Connect(u"", CString(database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr, 1),
              0);
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(manager.GetConnection().GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    HRESULT hr = 0;
    // A refusal may arrive as a return value or as a thrown CDbStatus pointer, and both end up in
    // hr. Whoever catches the pointer owns it, so the code is read before the object is deleted.
    try {
        hr = manager.DeleteItem(&tr, 7001, 4);
    } catch (CDbStatus* status) {
        hr = status->GetCode();
        delete status;
    }
    EXPECT_NE(hr, 0); // the caller keeps the binding of an item it could not remove
    // Committed, not rolled back: a lock row left behind by the refused delete would become
    // permanent and show up in the count below.
    EXPECT_EQ(tr.Commit(), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM BASE WHERE UID = 7001"), 1);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM LOCKS WHERE UID = 7001"), 0);
}

// Another writer's new category holds the next order numbers until it commits; the synchronization's
// new category waits for it and numbers past it instead of failing at once.
TEST(DbManagerSync, ANewCategoryWaitsForAnotherWritersNewCategory)
{
    synctest::SyncDatabase database;
    CDbManagerSync sync(u"DBA", 0);
    CDbManagerSync other(u"DBA", 0);
    // Each manager has its own connection, so their transactions can really get in each other's
    // way.
    for (CDbManagerSync* manager : {&sync, &other}) {
        ASSERT_EQ(manager->SetCryptKey(CString()), 0);
        ASSERT_EQ(manager->Connect(u"", CString(database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr,
                                   1),
                  0);
    }
    // The first promise tells that the other category is inserted but not committed; the second
    // keeps that transaction open until it is set.
    std::promise<void> inserted;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Starts as a failure, so the check at the end passes only if the transaction has reported
    // success.
    HRESULT otherResult = E_FAIL;
    std::thread writer([&] {
        otherResult = RunDbTransaction(
            other.GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) {
                CCategoryObj category;
                category.SetName(u"Theirs");
                DbExec_IU_MCATEGORY(&other.GetConnection(), &tr, category, 0);
                inserted.set_value();
                // Waiting inside the callback keeps the transaction open, and with it the order
                // numbers it has taken.
                released.wait();
            },
            __FILE__, __LINE__);
    });
    inserted.get_future().wait();
    // The release needs a thread of its own because the save below blocks this one. The 300
    // milliseconds let the save begin while the other row is still uncommitted.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        release.set_value();
    });
    CCategoryObj mine;
    mine.SetName(u"Mine");
    EXPECT_EQ(sync.SaveMasterCategory(mine), 0);
    releaser.join();
    // Joining comes before reading otherResult, which the writer thread sets without a lock.
    writer.join();
    EXPECT_EQ(otherResult, 0);
    // Distinct numbers are counted: two categories with the same order number would give 1.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(DISTINCT ORDN_EVENT) FROM MCATEGORIES WHERE SZ_CATEGORY IN "
                                "('Mine', 'Theirs')"),
              2);
    EXPECT_EQ(sync.Disconnect(1), 0);
    EXPECT_EQ(other.Disconnect(1), 0);
}
