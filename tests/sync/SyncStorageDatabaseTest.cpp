// The database side's binding rows: an event's row with one row per stored exception that carries its
// synchronization data, the record key of a remote id, and the folder's row count with its id bound.
#include "SyncEngineSupport.h"

#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/SyncChecksums.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    storage.owner = manager.get();
    ASSERT_EQ(storage.PrepareFolder(), 0);

    auto* event = new CEventObj();
    event->SetUid(5001);
    for (int day : {3, 10, 17})
        event->InsertException(Occurrence(day, true));
    event->InsertException(Occurrence(24, false)); // without its synchronization data: no row
    CSyncObj record(3, 5001, u"ev-weekly", event);
    record.guid = u"guid-5001";
    const HRESULT hr = db.Manager().RunSyncTransaction(
        TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { EXPECT_EQ(storage.WriteSyncData(tr, 3, 5001, record), 0); }, __FILE__, __LINE__);
    ASSERT_EQ(hr, 0);

    const std::string key = std::to_string(int(ComputeRemoteIdChecksum(u"ev-weekly")));
    EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM S_DATA WHERE UIDS = 9001 AND UIDR = " + key + " AND UID = 5001"),
              1);
    EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM S_DATAX WHERE UIDS = 9001 AND UIDR = " + key), 3);
    EXPECT_EQ(db.Db().QueryInt("SELECT MAX(SEQNUM) FROM S_DATAX WHERE UIDR = " + key), 17);
    EXPECT_TRUE(log.Has("0x80040552 An occurrence without its synchronization data"));

    int rows = 0;
    ASSERT_EQ(storage.CountSyncRows(rows), 0);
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
    EXPECT_EQ(changed, 1);
    storage.owner = nullptr;
}
