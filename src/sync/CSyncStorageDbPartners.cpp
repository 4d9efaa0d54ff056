// The local partners of Google's changes: an item unchanged since its last synchronization is not among
// the rows the enumerating procedures report, yet a change Google made to it must find it, or the change
// would come in as a second, new item. Its binding row names it; it is read with its item before the
// local changes are.
#include "sync/CSyncStorageDatabase.h"

#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesProgram.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncManBase.h"
#include "sync/SyncChecksums.h"
#include "sync/SyncStorageDbLog.h"

#include <new>

namespace {

// Stored times are UTC while records hold local time; a null column gives the zero time and is not
// converted.
FILETIME PartnerLocalTime(const CSQLDataGetter& row, int columnId)
{
    return row.IsNotNull(columnId) ? UtcToLocalFileTime(row.GetFileTime(columnId)) : FILETIME{0, 0};
}

} // namespace

// Looks up each remote id the manager cannot find yet among this folder's S_DATA rows and, on a
// match, builds an unchanged local record, loads its item and appends it. The result is 0 also
// when nothing was paired. A failure other than a missing item ends the loop, and partners
// appended before it stay with the manager.
HRESULT CSyncStorageDatabase::ReadBoundPartnersIn(CDbTransaction& tr, int kind)
{
    CSyncManBase& manager = *owner;
    CDbDataBase* db = m_manager->GetSyncDb();
    const CString& user = m_manager->GetSyncUserName();
    // The list is copied, so appending partners to the manager inside the loop cannot disturb the
    // iteration.
    std::vector<CSyncObj*> remote = manager.RemoteRecords();
    for (CSyncObj* google : remote) {
        if (google->id.IsEmpty() || manager.FindRecordById(google->id))
            continue;
        CSQLDataSetter parameters;
        parameters.AddLong(COLID_UIDS, m_folderSyncId);
        parameters.AddLong(COLID_UIDR, int(ComputeRemoteIdChecksum(google->id)));
        CSQLDataGetter row;
        row.AddLongColumn(COLID_UID);
        row.AddStringColumn(COLID_GUIDR, 250);
        row.AddStringColumn(COLID_GUID, 250);
        row.AddStringColumn(COLID_ETAG, 250);
        row.AddLongColumn(COLID_STAMP2);
        row.AddDateTimeColumn(COLID_DT_MODIFIED1);
        row.AddDateTimeColumn(COLID_DT_MODIFIED2);
        row.AddLongColumn(COLID_CREC);
        row.AddLongColumn(COLID_CNOT);
        row.AddStringColumn(COLID_URL_PHOTO, 255);
        row.AddLongColumn(COLID_F_EXTRA);
        CDbRowSet rows(db, &tr);
        rows.Open("SELECT UID,GUIDR,GUID,ETAG,STAMP2,DT_MODIFIED1,DT_MODIFIED2,CREC,CNOT,URL_PHOTO,F_EXTRA "
                  "FROM S_DATA WHERE UIDS=? AND UIDR=?",
                  &parameters, row, QDB_SITE);
        // UIDR holds only a checksum, which different ids can share, so a row counts as the
        // partner only when its full GUIDR equals the id too.
        const bool found = rows.Next(QDB_SITE) && row.IsNotNull(COLID_UID) && row.GetString(COLID_GUIDR) == google->id;
        CSyncObj* partner = nullptr;
        if (found) {
            try {
                partner = new CSyncObj(kind, row.GetLong(COLID_UID), google->id, nullptr);
            } catch (const std::bad_alloc&) {
                rows.Drop(QDB_SITE);
                return DB_LOG_ERROR(syncman::kOutOfMemory, CString());
            }
            partner->guid = row.GetString(COLID_GUID);
            partner->etag = row.GetString(COLID_ETAG);
            partner->stamp = row.GetLong(COLID_STAMP2);
            partner->localChangeTime = PartnerLocalTime(row, COLID_DT_MODIFIED1);
            partner->remoteChangeTime = PartnerLocalTime(row, COLID_DT_MODIFIED2);
            // The stored CREC checksum and the photo address are taken over for contacts (kind 4)
            // only; other kinds get 0 and an empty string.
            partner->partChecksums[1] = kind == 4 ? row.GetLong(COLID_CREC) : 0;
            partner->notesChecksum = row.GetLong(COLID_CNOT);
            partner->photoUrl = kind == 4 ? row.GetString(COLID_URL_PHOTO) : CString();
            partner->flags = row.GetLong(COLID_F_EXTRA);
            partner->localState = syncstate::kUnchanged;
        }
        rows.Drop(QDB_SITE);
        if (!partner)
            continue;
        // Until AppendLocalRecord takes the partner it belongs to this loop, so every exit between
        // here and there has to delete it.
        const HRESULT loaded = LoadRecordItem(db, &tr, user, kind, *partner);
        if (loaded == QRVN_E_ITEM_GONE) {
            // Removed locally meanwhile: the enumeration reports the binding as a deletion.
            delete partner;
            continue;
        }
        if (loaded != 0) {
            delete partner;
            return DB_LOG_ERROR(loaded, google->id);
        }
        manager.AppendLocalRecord(partner);
    }
    return 0;
}

HRESULT CSyncStorageDatabase::ReadBoundPartners(int kind)
{
    HRESULT read = 0;
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { read = ReadBoundPartnersIn(tr, kind); }, syncdbside::kLogSource, __LINE__);
    // The reader's own code travels in read, because the lambda hands nothing back to
    // RunDbTransaction; it goes first and was already logged where it arose.
    if (read != 0)
        return read;
    return DB_LOG_ERROR(hr, CString());
}
