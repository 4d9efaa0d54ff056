// The database side's binding rows: an event's row with one row per stored exception that carries its
// synchronization data, the record key of a remote id, and the folder's row count with its id bound.
#include "sync/SyncEngineSupport.h"

#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "procs/DbScriptsItemSave.h"
#include "support/items/EventTestSupport.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/SyncChecksums.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds an exception from 11:00 to 12:00 on a day of March 2026. With synchronization data the
// day doubles as the sequence number, so a stored row can be traced back to its exception.
CEventInstance Occurrence(int day, bool withSyncData)
{
    CEventInstance exception;
    exception.SetInstanceDate(COleDateTime(2026, 3, day, 0, 0, 0));
    exception.SetStartEnd(FALSE, COleDateTime(2026, 3, day, 11, 0, 0), COleDateTime(2026, 3, day, 12, 0, 0));
    exception.SetModified(synctest::LocalFileTime(2026, 3, 1, 8, 0));
    if (withSyncData) {
        auto* extra = new CSyncExtraInfo();
        extra->m_sequence = day;
        exception.SetExtension(extra);
    }
    return exception;
}

} // namespace

TEST(SyncStorageDatabase, AnEventsBindingRowBringsOneRowPerSynchronizedException)
{
    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::EngineDatabase db;
    db.AddEvent(5001, "Weekly");
    auto manager = db.NewManager();
    CSyncStorageDatabase& storage = *manager->GetDatabaseStorage();
    // The storage is used here without a session, so the test sets its owner itself. It is cleared
    // at the end, while the manager still exists.
    storage.owner = manager.get();
    // The folder has to be prepared before rows are written. This succeeds because the test
    // database pairs the folder with the account; the next test removes that pairing.
    ASSERT_EQ(storage.PrepareFolder(), 0);

    auto* event = new CEventObj();
    event->SetUid(5001);
    for (int day : {3, 10, 17})
        event->InsertException(Occurrence(day, true));
    event->InsertException(Occurrence(24, false)); // without its synchronization data: no row
    CSyncObj record(3, 5001, u"ev-weekly", event);
    record.guid = u"guid-5001";
    // Two results are checked: the one inside the lambda is that of the writing, hr is that of the
    // transaction around it.
    const HRESULT hr = RunDbTransaction(
        db.Manager().GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { EXPECT_EQ(storage.WriteSyncData(tr, 3, 5001, record), 0); }, __FILE__, __LINE__);
    ASSERT_EQ(hr, 0);

    // The row's key is the checksum of the remote id taken as a signed int. A checksum with its
    // top bit set is therefore a negative number in the table, and the query has to use the same
    // form.
    const std::string key = std::to_string(int(ComputeRemoteIdChecksum(u"ev-weekly")));
    EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM S_DATA WHERE UIDS = 9001 AND UIDR = " + key + " AND UID = 5001"),
              1);
    EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM S_DATAX WHERE UIDS = 9001 AND UIDR = " + key), 3);
    // Days 3, 10 and 17 gave the three rows, so the highest sequence is 17. A 24 would mean that
    // the exception without data was written as well.
    EXPECT_EQ(db.Db().QueryInt("SELECT MAX(SEQNUM) FROM S_DATAX WHERE UIDR = " + key), 17);
    // Leaving out an exception is logged but is no error: the write still returned 0.
    EXPECT_TRUE(log.Has("0x80040552 An occurrence without its synchronization data"));

    int rows = 0;
    ASSERT_EQ(storage.CountSyncRows(rows), 0);
    // The count covers the events' binding rows only: it is 1 and not 4, although three exception
    // rows were stored.
    EXPECT_EQ(rows, 1);
    storage.owner = nullptr;
}

TEST(SyncStorageDatabase, AFolderNotPairedWithTheAccountIsRefused)
{
    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::EngineDatabase db;
    db.Db().Exec("DELETE FROM S_FOLDER WHERE UIDS = 9001");
    auto manager = db.NewManager();
    CSyncStorageDatabase& storage = *manager->GetDatabaseStorage();
    storage.owner = manager.get();
    EXPECT_EQ(storage.PrepareFolder(), HRESULT(0x80040552));
    int changed = 0;
    EXPECT_EQ(storage.CheckForChanges(3, changed), HRESULT(0x80040552));
    // The value went from 0 to 1 although the check failed. The base class, in contrast, leaves it
    // as it was.
    EXPECT_EQ(changed, 1);
    storage.owner = nullptr;
}

TEST(SyncStorageDatabase, AnAddWhoseGuidExistsIsRepeatedOnceWithANewGuid)
{
    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::EngineDatabase db;
    db.AddEvent(5001, "Dentist"); // its GUID is guid-5001
    auto manager = db.NewManager();
    CSyncStorageDatabase& storage = *manager->GetDatabaseStorage();
    storage.owner = manager.get();
    ASSERT_EQ(storage.PrepareFolder(), 0);

    auto* event = new CEventObj();
    event->SetName(u"Copy");
    // The same GUID as the stored event, which makes the first attempt to add this one collide.
    event->SetGuid(u"guid-5001");
    event->SetStartEnd(FALSE, COleDateTime(2026, 3, 4, 9, 0, 0), COleDateTime(2026, 3, 4, 10, 0, 0));
    const TIME_ZONE_INFORMATION zone = eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time");
    event->SetZones(zone, zone);
    event->SetCurrentUser(u"DBA");
    event->AddUser(u"DBA");
    // The local uid 0 says that the event is not stored yet; the add has to fill it in.
    auto* record = new CSyncObj(3, 0, u"ev-copy", event);
    record->guid = u"guid-5001";
    record->localAction = syncstate::kAdd;
    manager->AppendLocalRecord(record);
    CSyncCounters counters(manager.get(), 3);
    // Starts as a failure, so a lambda that never ran cannot pass for a successful update.
    HRESULT updated = -1;
    ASSERT_EQ(RunDbTransaction(
                  db.Manager().GetConnection(), TransactionMode::WriteWait,
                  [&](CDbTransaction& tr) { updated = storage.UpdateDatabase(tr, counters); }, __FILE__, __LINE__),
              0);
    EXPECT_EQ(updated, 0);
    // The add is attempted twice but counted once.
    EXPECT_EQ(counters.added, 1);
    EXPECT_NE(record->localUid, 0);
    EXPECT_NE(std::u16string(record->guid.GetString()), u"guid-5001");
    EXPECT_FALSE(record->guid.IsEmpty());
    EXPECT_EQ(record->remoteAction, syncstate::kUpdate); // Google learns the new GUID
    // The log names the GUID that was given up, not the new one.
    EXPECT_TRUE(log.Has("0x14000159 guid-5001"));
    // The refused first attempt must leave no row behind. The event from AddEvent has another
    // creator and does not count here.
    EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM BASE WHERE OBJ = 3 AND SZ_USER_CREATED = '#DBA'"), 1);
    storage.owner = nullptr;
}

TEST(SyncStorageDatabase, ANewEventWithoutUsersIsRefused)
{
    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::EngineDatabase db;
    // The event has a name, times and a current user, but AddUser is not called. That is the one
    // thing missing compared with the events the other tests save.
    CEventObj event;
    event.SetName(u"Nobody's");
    event.SetStartEnd(FALSE, COleDateTime(2026, 3, 4, 9, 0, 0), COleDateTime(2026, 3, 4, 10, 0, 0));
    event.SetCurrentUser(u"DBA");
    HRESULT saved = 0;
    ASSERT_EQ(RunDbTransaction(
                  db.Manager().GetConnection(), TransactionMode::WriteWait,
                  [&](CDbTransaction& tr) { saved = db.Manager().SaveSyncItem(tr, 3, event); }, __FILE__, __LINE__),
              0);
    // The refusal comes back through saved while the transaction itself ends with 0, so the empty
    // table below is not owed to a failed transaction.
    EXPECT_EQ(saved, HRESULT(0x800405C3));
    EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM EVENTS"), 0);
}

TEST(SyncStorageDatabase, ANewSeriesKeepsTheTimeItsStoredExceptionsLeft)
{
    // The binding keeps the event's time: a time other than the stored one would make the next session
    // take the new series as changed here and send it back to Google.
    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::EngineDatabase db;
    CEventObj event;
    event.SetName(u"Daily planning");
    const TIME_ZONE_INFORMATION zone = eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time");
    eventtest::SetTimed(event, COleDateTime(2026, 3, 2, 9, 0, 0), COleDateTime(2026, 3, 2, 10, 0, 0), zone);
    eventtest::SetDaily(event, COleDateTime(2026, 3, 2, 9, 0, 0));
    // The series is new and has no exceptions, so TRUE makes GetException create one for this
    // occurrence. The start given must be that of an occurrence: the daily series from 2 March,
    // 9:00, has one on 3 March.
    CEventInstance* moved = event.GetException(COleDateTime(2026, 3, 3, 9, 0, 0), TRUE);
    ASSERT_NE(moved, nullptr);
    moved->SetName(TRUE, u"Moved planning");
    CEventInstance* deleted = event.GetException(COleDateTime(2026, 3, 4, 9, 0, 0), TRUE);
    ASSERT_NE(deleted, nullptr);
    deleted->MarkDeleted(COleDateTime(2026, 3, 4, 9, 0, 0));
    event.SetCurrentUser(u"DBA");
    event.AddUser(u"DBA");
    HRESULT saved = -1;
    ASSERT_EQ(RunDbTransaction(
                  db.Manager().GetConnection(), TransactionMode::WriteWait,
                  [&](CDbTransaction& tr) { saved = db.Manager().SaveSyncItem(tr, 3, event); }, __FILE__, __LINE__),
              0);
    ASSERT_EQ(saved, 0);
    const std::string uid = std::to_string(event.GetUid());
    // The deleted occurrence is stored as a row of its own beside the renamed one, which makes
    // two.
    EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM EVENTSX WHERE UID = " + uid), 2);

    FILETIME stored{};
    // Reads the time back from the table in a second transaction, after the first was committed,
    // instead of relying on what the object holds.
    ASSERT_EQ(RunDbTransaction(
                  db.Manager().GetConnection(), TransactionMode::ReadNoWait,
                  [&](CDbTransaction& tr) { DbExec_BASE(&db.Manager().GetConnection(), &tr, event.GetUid(), stored); },
                  __FILE__, __LINE__),
              0);
    // Both halves must agree, as a difference of a single 100-nanosecond step would already make
    // the two times unequal.
    EXPECT_EQ(stored.dwHighDateTime, event.GetModified().dwHighDateTime);
    EXPECT_EQ(stored.dwLowDateTime, event.GetModified().dwLowDateTime);
}
