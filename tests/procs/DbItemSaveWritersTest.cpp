/*
 * Drives the item-save writers through WriterDatabase::Write and checks both the returned code and
 * the rows left in the tables. A writer reports failure by throwing, and Write hands the failure
 * back as the HRESULT compared here. StoredEvent supplies an event with a fixed modification time,
 * and Lock takes and releases its lock within one Write. Uid 4711 serves as an item that does not
 * exist.
 */
#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CEventObj.h"
#include "procs/DbScriptsItemSave.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using writertest::WriterDatabase;

// A stored event of DBA's calendar whose modification time is 2030-01-01 10:00 UTC.
int StoredEvent(WriterDatabase& database)
{
    const int uid = writertest::InsertMeeting(database);
    database.Exec("UPDATE BASE SET DT_MODIFIED = '2030-01-01 10:00:00' WHERE UID = " + std::to_string(uid));
    return uid;
}

// When DbExec_I_LOCK throws, the copy to *deleted and DbExec_D_LOCK are both skipped. A refused
// lock therefore leaves the caller's variable untouched, and an empty LOCKS table afterwards is
// not the work of the release below.
HRESULT Lock(WriterDatabase& database, int uid, BOOL acceptDeleted, const FILETIME* known, int* deleted = nullptr)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        // The start value is neither 0 nor 1, so a flag the writer failed to set could not pass
        // for a real answer.
        int flag = -1;
        DbExec_I_LOCK(db, tr, uid, 3, COleDateTime(), FALSE, acceptDeleted, flag, known);
        if (deleted != nullptr)
            *deleted = flag;
        DbExec_D_LOCK(db, tr, uid);
    });
}

} // namespace

TEST(DbItemSaveWriters, ALockRefusesAStaleCopyAndPassesTheStoredTime)
{
    // Pinned to UTC so that the known times, built from plain date parts, mean the same hours as
    // the UTC text in DT_MODIFIED.
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    const int uid = StoredEvent(database);
    const struct {
        COleDateTime known;
        HRESULT expected;
    } cases[] = {
        {COleDateTime(2030, 1, 1, 10, 0, 0), 0},                      // the stored time itself
        {COleDateTime(2030, 1, 1, 11, 0, 0), 0},                      // a later copy
        {COleDateTime(2030, 1, 1, 9, 59, 0), QRVN_E_ITEM_CHANGED_ELSEWHERE}, // changed since it was loaded
        {COleDateTime(0.0), 0},                                        // no known time: not checked
    };
    for (const auto& c : cases) {
        // A zero COleDateTime is 30 December 1899, which would convert to a real but very old time
        // and be refused as stale. The all-zero FILETIME is what stands for "no known time".
        const FILETIME known = c.known.m_dt == 0.0 ? FILETIME{} : DateTimeToFileTime(c.known);
        EXPECT_EQ(Lock(database, uid, FALSE, &known), c.expected) << eventtest::Text(c.known);
        EXPECT_EQ(database.Count("LOCKS"), 0); // released on both paths
    }
}

TEST(DbItemSaveWriters, AMissingItemLeavesNoLockAndADeletedOneIsLockableOnlyWhenAllowed)
{
    WriterDatabase database;
    const int uid = StoredEvent(database);
    testsupport::CapturedAppLog log;
    // Deleted items are accepted and no known time is passed, so the missing row is the one reason
    // left for a refusal.
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        int deleted = 0;
        DbExec_I_LOCK(db, tr, 4711, 3, COleDateTime(), FALSE, TRUE, deleted, nullptr);
    }), QRVN_E_ITEM_GONE);
    EXPECT_TRUE(log.Contains("0x800405c0")) << log.Text();
    // The refusal released the row in the same transaction: committing it leaves none.
    database.Write([](CDbDataBase* db, CDbTransaction* tr) {
        int deleted = 0;
        // Catching inside the lambda keeps the failure from Write. If it got out, undoing the
        // transaction could hide a lock row that the refusal had left behind.
        try {
            DbExec_I_LOCK(db, tr, 4711, 3, COleDateTime(), FALSE, TRUE, deleted, nullptr);
        } catch (CDbStatus* status) {
            // The status is thrown by pointer, so whoever catches it must delete it.
            delete status;
        }
    });
    EXPECT_EQ(database.Count("LOCKS"), 0);

    // A user name in SZ_USER_DELETED is the mark of a deleted item. The same row is then refused
    // or locked depending on acceptDeleted alone, and the accepted lock reports the mark through
    // the flag.
    database.Exec("UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = " + std::to_string(uid));
    EXPECT_EQ(Lock(database, uid, FALSE, nullptr), QRVN_E_ITEM_DELETED);
    int deleted = 0;
    EXPECT_EQ(Lock(database, uid, TRUE, nullptr, &deleted), 0); // removal for good and transfers
    EXPECT_EQ(deleted, 1);
}

TEST(DbItemSaveWriters, ALockHeldElsewhereIsBusyAndNoLockIsTakenOrReleased)
{
    WriterDatabase database;
    const int uid = StoredEvent(database);
    // Written directly under another user, with the same UID and the same kind 3 that Lock asks
    // for, so that both locks meet on one item.
    database.Exec("INSERT INTO LOCKS (UID, OBJ, SZ_USER_MODIFIED) VALUES (" + std::to_string(uid) + ", 3, 'BOB')");
    testsupport::CapturedAppLog log;
    EXPECT_EQ(Lock(database, uid, FALSE, nullptr), QRVN_E_RECORD_BUSY);
    EXPECT_EQ(database.Count("LOCKS WHERE SZ_USER_MODIFIED = 'BOB'"), 1); // the other lock stays
    EXPECT_TRUE(log.Contains("0x800405b2")) << log.Text();
    EXPECT_FALSE(log.Contains("0x14000199")) << log.Text(); // the expected engine answer is not an error
}

TEST(DbItemSaveWriters, ACategoryLockIsKind150)
{
    WriterDatabase database;
    // Nothing releases this lock, so its row outlives the Write. The second call below then fails
    // although the same user holds the lock: it cannot be taken twice.
    ASSERT_EQ(database.Write([](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_LOCK_CATEGORY(db, tr, 7001); }), 0);
    EXPECT_EQ(database.Count("LOCKS WHERE UID = 7001 AND OBJ = 150 AND DT_INSTANCE IS NULL"), 1);
    EXPECT_EQ(database.Write([](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_LOCK_CATEGORY(db, tr, 7001); }),
              QRVN_E_RECORD_BUSY);
}

TEST(DbItemSaveWriters, TheReadBackOfAVanishedItemTellsItsCodeAndThrowsTheEngines)
{
    WriterDatabase database;
    const int uid = StoredEvent(database);
    FILETIME modified{};
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_BASE(db, tr, uid, modified); }), 0);
    EXPECT_EQ(eventtest::Text(FileTimeToDateTime(modified)), "2030-01-01 10:00:00");
    testsupport::CapturedAppLog log;
    // Here the item code is only logged, while the code that reaches the caller is the engine's. A
    // missing item in DbExec_I_LOCK comes back as QRVN_E_ITEM_GONE instead.
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_BASE(db, tr, 4711, modified); }),
              HRESULT(0x14000036));
    const std::string text = log.Text();
    ASSERT_NE(text.find("0x800405c0"), std::string::npos) << text;
    // Offsets in the captured text stand for the order of logging: the smaller one was written
    // first.
    EXPECT_LT(text.find("0x800405c0"), text.find("0x14000036")) << text;
}

TEST(DbItemSaveWriters, TheStampTouchAndRemovalForGood)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    const int uid = StoredEvent(database);
    CEventObj event(uid);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_U_MODIFIED2(db, tr, event); }), 0);
    FILETIME stored{};
    // Read back by a separate writer, so the time in the event object is compared with the row
    // itself.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_BASE(db, tr, uid, stored); }), 0);
    EXPECT_EQ(eventtest::Text(FileTimeToDateTime(event.GetModified())), eventtest::Text(FileTimeToDateTime(stored)));
    // Equality alone would also hold if both sides still carried the old time.
    EXPECT_NE(eventtest::Text(FileTimeToDateTime(stored)), "2030-01-01 10:00:00");

    // Set back to the known value so that the effect of DbExec_V_UPDATE shows on its own, apart
    // from the stamp before it.
    database.Exec("UPDATE BASE SET DT_MODIFIED = '2030-01-01 10:00:00' WHERE UID = " + std::to_string(uid));
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_V_UPDATE(db, tr, uid); }), 0);
    EXPECT_EQ(database.Count("BASE WHERE DT_MODIFIED <> '2030-01-01 10:00:00' AND UID = " + std::to_string(uid)), 1);
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_V_UPDATE(db, tr, 4711); }),
              HRESULT(0x80040602)); // INVALID_DAT

    // Gives EVENTSX a row for this event. Without it, the zero count for that table at the end
    // would prove nothing.
    database.Exec("INSERT INTO EVENTSX (UID, DT_INSTANCE, DT_INST_START, DT_INST_END, ALLDAY, DT_START, DT_END, "
                  "SZ_TZS, BIN_TZS, BIN_TZE) VALUES (" + std::to_string(uid) +
                  ", '2030-03-11 10:00:00', '2030-03-11 10:00:00', '2030-03-11 11:00:00', 0, '2030-03-11 10:00:00', "
                  "'2030-03-11 11:00:00', 'UTC', x'00', x'00')");
    // Lock, removal and release share one transaction. LOCKS is among the tables checked below, so
    // a release that missed its row would show as well.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        int deleted = 0;
        DbExec_I_LOCK(db, tr, uid, 3, COleDateTime(), FALSE, TRUE, deleted, nullptr);
        DbExec_X_ITEM(db, tr, uid);
        DbExec_D_LOCK(db, tr, uid);
    }), 0);
    for (const char* table : {"BASE", "EVENTS", "EVENTSX", "FOLDERCONTENT", "CATEGORIES", "LOCKS"})
        EXPECT_EQ(database.Count(std::string(table) + " WHERE UID = " + std::to_string(uid)), 0) << table;
}

TEST(DbItemSaveWriters, TheMaintenancePassRunsForTheSessionsUser)
{
    WriterDatabase database;
    // Success is the whole check for both passes; no rows are compared.
    EXPECT_EQ(database.Write([](CDbDataBase* db, CDbTransaction* tr) { DbExec_V_OPTIMIZE(db, tr); }), 0);
    EXPECT_EQ(database.Write([](CDbDataBase* db, CDbTransaction* tr) { DbExec_V_OPTIMIZE_AfterImport(db, tr); }), 0);
}
