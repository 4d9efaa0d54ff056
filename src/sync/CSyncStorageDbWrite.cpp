// The writing half of the database side: the session's item changes, binding rows and folder state,
// all in one waiting write transaction, so that a failure or a crash leaves the database as it was.
#include "sync/CSyncStorageDatabase.h"

#include "core/crypto/Crc32.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "db/ColumnIds.h"
#include "core/text/CByteStream.h"
#include "db/DbCallFrame.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ICustomFieldStore.h"
#include "procs/DbFieldDescriptions.h"
#include "online/DbSyncAccount.h"
#include "procs/DomainWidths.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/CSyncManBase.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SyncDiagnosticMode.h"
#include "sync/SyncChecksums.h"
#include "sync/SyncStorageDbLog.h"

#include <new>

namespace {

// A repeated insert after a duplicate GUID gets a cleared GUID once; a second refusal is the record's
// failure, never an endless loop.
constexpr int kDuplicateGuidRepeats = 1;

// The contact data version of the older contacts feed: its binding rows are rewritten whole.
constexpr int kOlderContactData = 0x10001;

// Adds one nullable timestamp parameter, converted from local time to UTC. The column is null when
// the caller says the value is absent or when the FILETIME is zero, because zero stands for "no
// time" throughout this code.
void AddUtcTime(CSQLDataSetter& parameters, int columnId, const FILETIME& local, bool present)
{
    // Both halves must be zero. A FILETIME with only its low half set is still a real value and
    // gets converted.
    const bool zero = local.dwLowDateTime == 0 && local.dwHighDateTime == 0;
    // The last argument is the null flag. With present true and a non-zero time the converted
    // value goes in with flag 0; otherwise a zero FILETIME goes in with flag 1, and the conversion
    // is skipped so that an empty time is not shifted by the zone offset.
    parameters.AddFileTime(columnId, present && !zero ? LocalToUtcFileTime(local) : FILETIME{0, 0},
                           present && !zero ? 0 : 1);
}


// Builds the text that identifies a record in error logs: uid, remote id and item name. A record
// with uid 42, id "abc" and an item named "Lunch" gives "42 abc Lunch"; without an item the name
// part is empty.
CString BindingText(const CSyncObj& record)
{
    CString text;
    text.Format(u"%d %s %s", record.localUid, record.id.GetString(),
                record.item ? record.item->GetStoredName().GetString() : u"");
    return text;
}

} // namespace

HRESULT CSyncStorageDatabase::ApplyChanges(int kind)
{
    CSyncCounters counters(owner, kind);
    return ApplyCountedChanges(counters);
}

// Runs both halves in one transaction: the items first, then the binding rows. The order matters
// because UpdateDatabase fills in the uid of new items and settles each record's syncDataAction,
// and UpdateSyncData reads both.
HRESULT CSyncStorageDatabase::ApplyCountedChanges(CSyncCounters& counters)
{
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) -> HRESULT {
            // A non-zero result leaves the lambda before the binding rows are touched, so items
            // and bindings stand or fall together.
            if (const HRESULT updated = UpdateDatabase(tr, counters); updated != 0)
                return DB_LOG_ERROR(updated, CString());
            if (owner)
                owner->ShowProgressItem(CString());
            if (const HRESULT written = UpdateSyncData(tr, counters.kind); written != 0)
                return DB_LOG_ERROR(written, CString());
            return 0;
        },
        syncdbside::kLogSource, __LINE__);
    return DB_LOG_ERROR(hr, CString());
}

// Reports a change that was refused without ending the session. The caller passes its own line
// number, so the log points at the branch that ignored the record and not at this helper.
void CSyncStorageDatabase::LogIgnored(const CString& text, const CSyncObj& record, BYTE action, int sourceLine)
{
    if (owner)
        owner->LogRecordOperation(2, text, record, action, syncdbside::kLogSource, sourceLine);
}

// Applies each record's localAction to the database. A refusal that concerns a single record is
// logged and turned into a syncDataAction for UpdateSyncData; any other error is returned and ends
// the whole transaction. The owner must be set, since it supplies the records.
HRESULT CSyncStorageDatabase::UpdateDatabase(CDbTransaction& tr, CSyncCounters& counters)
{
    CSyncManBase& manager = *owner;
    manager.ShowProgressText(u"Updating Database...");
    // Field definitions the contacts brought along are stored before the contacts that use them.
    if (CCustomColumnMan* fields = manager.GetCustomFields()) {
        CTransactionFieldDescWriter writer(*m_manager->GetSyncDb(), tr);
        if (fields->SaveChanged(writer) > 0)
            m_manager->SetFieldsChanged();
    }
    for (CSyncObj* record : manager.LocalRecords()) {
        const int kind = counters.kind;
        switch (record->localAction) {
        case syncstate::kNone:
            break;
        case syncstate::kAdd: {
            HRESULT hr = SaveRecordItem(tr, kind, *record);
            // With the limit at 1, a first duplicate enters the loop with repeat 0 and is saved
            // once more. If that save is refused too, repeat is 1, the loop ends, and the error is
            // returned below. A different error from the second save also leaves the loop at once.
            for (int repeat = 0; hr == QRVN_E_DB_UNIQUE_KEY && repeat < kDuplicateGuidRepeats; ++repeat) {
                DB_LOG_ERROR(hr, record->item ? record->item->GetGuid() : record->guid);
                // The GUID is cleared in the record as well as in the item, because SaveRecordItem
                // copies the item's GUID back only when the record's own is empty. Clearing just
                // the item would leave the rejected GUID in the binding row.
                record->guid = CString();
                if (record->item)
                    record->item->SetGuid(CString());
                // A record that already has a remote id is marked for a remote update, since its
                // GUID is no longer the one it was matched with.
                if (!record->id.IsEmpty())
                    record->remoteAction = syncstate::kUpdate;
                hr = SaveRecordItem(tr, kind, *record);
            }
            if (hr != 0)
                return DB_LOG_ERROR(hr, BindingText(*record));
            manager.LogRecordOperation(0, u"ADD", *record, record->localAction, syncdbside::kLogSource, __LINE__);
            ++counters.added;
            ++appliedChanges;
            break;
        }
        case syncstate::kUpdate: {
            const HRESULT hr = SaveRecordItem(tr, kind, *record);
            // The refusals below do not count as applied changes: counters.updated and
            // appliedChanges grow only in this first branch.
            if (hr == 0) {
                manager.LogRecordOperation(0, u"UPDATE", *record, record->localAction, syncdbside::kLogSource, __LINE__);
                ++counters.updated;
                ++appliedChanges;
            } else if (hr == QRVN_E_MISSING_ARGUMENT) {
                LogIgnored(u"UPDATE (IGNORED)", *record, record->localAction, __LINE__);
                // The item was not saved, but kUpdate still has UpdateSyncData write the binding
                // row from the record's current values. The permission, lock and modified branches
                // below do the same.
                record->syncDataAction = syncstate::kUpdate;
            } else if (hr == QRVN_E_PROC_NO_PERMISSION) {
                LogIgnored(u"UPDATE (IGNORED - NO PERMISSION)", *record, record->localAction, __LINE__);
                record->syncDataAction = syncstate::kUpdate;
            } else if (hr == QRVN_E_PROC_ITEM_LOCKED) {
                LogIgnored(u"UPDATE (IGNORED - LOCKED BY ANOTHER USER)", *record, record->localAction, __LINE__);
                record->syncDataAction = syncstate::kUpdate;
            } else if (hr == QRVN_E_ITEM_CHANGED_ELSEWHERE) {
                LogIgnored(u"UPDATE (IGNORED - MODIFIED RECORD)", *record, record->localAction, __LINE__);
                record->syncDataAction = syncstate::kUpdate;
            } else if (hr == QRVN_E_ITEM_GONE || hr == QRVN_E_ITEM_DELETED) {
                LogIgnored(u"UPDATE (IGNORED - DELETED RECORD)", *record, record->localAction, __LINE__);
                // With the item gone there is nothing to bind, so the row is left alone. The
                // exception is a run that cleared the rows, where UpdateSyncData turns kNone into
                // kAdd.
                record->syncDataAction = syncstate::kNone;
            } else if (hr == QRVN_E_DB_UNIQUE_KEY) {
                LogIgnored(u"UPDATE (IGNORED - KEY VIOLATION)", *record, record->localAction, __LINE__);
                DB_LOG_ERROR(hr, record->item ? record->item->GetGuid() : record->guid);
                // After a key violation the binding is given up: kDelete makes UpdateSyncData
                // write the row with uid 0.
                record->syncDataAction = syncstate::kDelete;
            } else {
                return DB_LOG_ERROR(hr, BindingText(*record));
            }
            break;
        }
        case syncstate::kDelete: {
            const HRESULT hr = DeleteRecordItem(tr, kind, *record);
            // An item that is already gone or deleted counts as a successful delete, because the
            // wanted end state has been reached.
            if (hr == 0 || hr == QRVN_E_ITEM_GONE || hr == QRVN_E_ITEM_DELETED) {
                manager.LogRecordOperation(0, u"DELETE", *record, record->localAction, syncdbside::kLogSource, __LINE__);
                // This overrides the kUnchanged that DeleteRecordItem leaves behind on success, so
                // it has to come after that call.
                record->localState = syncstate::kDeleted;
                record->syncDataAction = syncstate::kDelete;
                ++counters.deleted;
                ++appliedChanges;
            } else if (hr == QRVN_E_PROC_NO_PERMISSION || hr == QRVN_E_PROC_ITEM_LOCKED) {
                LogIgnored(hr == QRVN_E_PROC_ITEM_LOCKED ? u"DELETE (IGNORED - LOCKED BY ANOTHER USER)"
                                                     : u"DELETE (IGNORED - NO PERMISSION)",
                           *record, record->localAction, __LINE__);
                // The item stays in the database, yet the record is treated as deleted and its
                // binding row is written with uid 0. Neither counter moves, because no item was
                // removed.
                record->localState = syncstate::kDeleted;
                record->syncDataAction = syncstate::kDelete;
            } else if (hr == QRVN_E_ITEM_CHANGED_ELSEWHERE) {
                LogIgnored(u"UPDATE (IGNORED - MODIFIED RECORD)", *record, record->localAction, __LINE__);
                record->syncDataAction = syncstate::kDelete;
            } else {
                return DB_LOG_ERROR(hr, BindingText(*record));
            }
            break;
        }
        // An unknown action is logged and passed over; it does not fail the session.
        default:
            DB_LOG_ERROR(syncdbside::kGeneric, BindingText(*record));
            break;
        }
        manager.ShowProgressItem(CString());
    }
    return 0;
}

// Saves one record's item and copies the stored uid, change time and, if needed, GUID back into
// the record. It returns the save's own code, so UpdateDatabase can tell a refusal from a failure.
HRESULT CSyncStorageDatabase::SaveRecordItem(CDbTransaction& tr, int kind, CSyncObj& record)
{
    // Without an item there is nothing to save. The record is marked unchanged and the call
    // succeeds.
    if (!record.item) {
        record.localState = syncstate::kUnchanged;
        return 0;
    }
    // The stop request is checked before each save. Its code matches none of the refusals in
    // UpdateDatabase, so it ends the loop and the transaction, and items saved earlier in the
    // session are not kept.
    if (IsSyncStopRequested())
        return DB_LOG_ERROR(QRVN_E_SYNC_STOPPED, CString());
    if (owner)
        owner->ShowProgressItem(record.item->GetStoredName());
    // An item that came from Google belongs to the synchronizing user.
    if (record.item->GetCurrentUser().IsEmpty()) {
        record.item->SetCurrentUser(m_manager->GetSyncUserName());
        record.item->SetUserOwner(m_manager->GetSyncUserName());
    }
    // Must be read before the save, because a new item has uid 0 until then and the code below
    // takes the assigned uid from it.
    const bool isNew = record.item->GetUid() == 0;
    const HRESULT hr = m_manager->SaveSyncItem(tr, kind, *record.item);
    // These codes are expected outcomes that UpdateDatabase handles, so they go back without an
    // error entry here. A duplicate key belongs to them only for a new item, where the caller
    // tries again with a cleared GUID.
    if (hr == QRVN_E_MISSING_ARGUMENT || hr == QRVN_E_ITEM_GONE || hr == QRVN_E_ITEM_DELETED ||
        hr == QRVN_E_PROC_NO_PERMISSION || hr == QRVN_E_PROC_ITEM_LOCKED || (hr == QRVN_E_DB_UNIQUE_KEY && isNew))
        return hr;
    if (hr != 0)
        return DB_LOG_ERROR(hr, CString());
    // The binding row is built from the record, so a new item's uid has to be carried over here,
    // or the row would be written with uid 0 as if the item had been removed.
    record.localUid = record.item->GetUid();
    record.localChangeTime = record.item->GetModified();
    if (record.guid.IsEmpty())
        record.guid = record.item->GetGuid();
    return 0;
}

// Deletes one record's item and returns the outcome as a code, whether the manager reports it by
// return value or by exception.
HRESULT CSyncStorageDatabase::DeleteRecordItem(CDbTransaction& tr, int kind, CSyncObj& record)
{
    // Uid 0 means the item was never stored or has already been removed, so there is nothing to
    // delete and the call succeeds.
    if (record.localUid == 0) {
        record.localState = syncstate::kUnchanged;
        return 0;
    }
    HRESULT hr = 0;
    try {
        hr = m_manager->DeleteItem(&tr, record.localUid, kind);
    } catch (CDbStatus* status) {
        // The exception is caught by pointer and owned here, so its code has to be read before it
        // is deleted.
        status->CheckAndLog();
        hr = status->GetCode();
        delete status;
    }
    if (hr == 0) {
        record.localUid = 0;
        record.localState = syncstate::kUnchanged;
        return 0;
    }
    // The item is kept: a refusal is the record's outcome, anything else the session's failure.
    if (hr == QRVN_E_PROC_NO_PERMISSION || hr == QRVN_E_ITEM_GONE || hr == QRVN_E_ITEM_DELETED)
        return hr;
    return DB_LOG_ERROR(hr, CString());
}

// Writes the binding rows that the records' syncDataAction asks for, then the folder's state, and
// logs a summary. It relies on UpdateDatabase having run in the same transaction.
HRESULT CSyncStorageDatabase::UpdateSyncData(CDbTransaction& tr, int kind)
{
    CSyncManBase& manager = *owner;
    int written = 0;
    int removed = 0;
    int done = 0;
    int noSeriesUpdate = 0;
    int failedOrSkipped = 0;
    // Rows of the older contact data are keyed apart from today's: all go, and every bound record is
    // written again.
    const bool rowsCleared = kind == 4 && manager.GetGoogleStorage() &&
                             manager.GetGoogleStorage()->GetContactDataVersion() == kOlderContactData;
    if (rowsCleared) {
        DB_LOG_LINE(u"0x00000001", 2);
        // The session's role may not delete binding rows itself; the procedure also drops the folder's
        // state row, which this same transaction writes again below.
        DbExec_S_D_DATA(m_manager->GetSyncDb(), &tr, m_folderSyncId);
    }
    for (CSyncObj* record : manager.LocalRecords()) {
        // The row's key is computed from the remote id, so a record without one cannot be bound.
        if (record->id.IsEmpty())
            continue;
        // After the clearing, even untouched records have lost their rows. Turning kNone into kAdd
        // writes them again; without it their bindings would be lost.
        if (rowsCleared && record->syncDataAction == syncstate::kNone) {
            DB_LOG_LINE(BindingText(*record), 3);
            record->syncDataAction = syncstate::kAdd;
        }
        HRESULT hr = 0;
        if (record->syncDataAction == syncstate::kAdd || record->syncDataAction == syncstate::kUpdate) {
            hr = WriteSyncData(tr, kind, record->localUid, *record);
            // A row the procedure rejects as invalid is logged and skipped, and the rest of the
            // session goes on. In the delete branch below the same code ends the session.
            if (hr == QRVN_E_PROC_INVALID_ITEMS) {
                DB_LOG_LINE(BindingText(*record), 3);
                continue;
            }
            if (hr != 0)
                return DB_LOG_ERROR(hr, BindingText(*record));
            ++written;
        } else if (record->syncDataAction == syncstate::kDelete) {
            // Uid 0 is what marks a removed binding: WriteSyncData then blanks the checksums,
            // times and flags that belong to the item.
            hr = WriteSyncData(tr, kind, 0, *record);
            if (hr != 0)
                return DB_LOG_ERROR(hr, BindingText(*record));
            ++removed;
        } else {
            continue;
        }
        // Reached only for rows that were written. The bits are tested independently, so one
        // record can add to several of the counts.
        const int progress = record->recordFlags[1];
        if (progress & 0x10000000)
            ++done;
        if (progress & 0x40000000)
            ++noSeriesUpdate;
        if (progress & 0x10)
            ++failedOrSkipped;
    }
    // Comes before the summary because it also sets the sync time that the summary prints.
    WriteSyncInfoIn(tr);
    // Counted inside the transaction, so the number includes the rows written above.
    const int rows = CountSyncRowsIn(tr);
    CSyncStorageBase* remote = manager.GetGoogleStorage();
    CString line;
    line.Format(u"Updating sync info: %d (%d-%d-%d-%d-%d) %s %s", rows, written, done, noSeriesUpdate, removed,
                failedOrSkipped, FileTimeToIsoText(GetSyncTime()).GetString(),
                FileTimeToIsoText(remote ? remote->GetSyncTime() : FILETIME{0, 0}).GetString());
    DB_LOG_LINE(line, 0);
    return 0;
}

// Writes one binding row, keyed by the checksum of the remote id, and for events also the rows of
// their changed occurrences. A localUid of 0 writes the row without its item's data.
HRESULT CSyncStorageDatabase::WriteSyncData(CDbTransaction& tr, int kind, int localUid, CSyncObj& record)
{
    CDbDataBase* db = m_manager->GetSyncDb();
    const bool withUid = localUid != 0;
    const int key = int(ComputeRemoteIdChecksum(record.id));
    int checksums[3] = {0, 0, 0};
    // Events get three fresh checksums from the item, so the row describes what was just saved.
    // Contacts use only the middle slot, taken from the record. Other kinds with an item keep
    // zeros.
    if (withUid && record.item) {
        if (kind == 3) {
            checksums[0] = int(ComputeStreamChecksum(*record.item, eventstream::kGeneral));
            checksums[1] = int(ComputeStreamChecksum(*record.item, eventstream::kTimeAndRecurrence));
            checksums[2] = int(ComputeStreamChecksum(*record.item, eventstream::kReminder));
        } else if (kind == 4) {
            checksums[1] = record.partChecksums[1];
        }
    } else if (withUid) {
        // No item is loaded, so the checksums the record already carries are written back; zeros
        // here would make the item look changed next time.
        for (int i = 0; i < 3; ++i)
            checksums[i] = record.partChecksums[i];
    }
    DbBlobId sourceBlob{};
    const bool hasSource = !record.source.IsEmpty();
    if (hasSource) {
        const std::string bytes = platform::Utf16ToUtf8(record.source.GetString());
        // The blob is written under the same transaction as the row that refers to it, and before
        // it, because the row needs the blob's id.
        sourceBlob = DbWriteBlob(db, &tr, bytes.data(), bytes.size(), QDB_SITE);
    }
    int flags = 0;
    if (withUid) {
        // The values add up: a remotely deleted event with its item loaded gives 1 + 16 = 17, and
        // the same event without an item gives 1. For uid 0 the result stays 0.
        flags = record.remoteState == syncstate::kDeleted ? 1 : 0;
        if (record.item && kind == 3)
            flags += 16;
    }
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDR, key);
    parameters.AddString(COLID_GUIDR, 250, record.id);
    parameters.AddString(COLID_GUID, 250, record.guid);
    parameters.AddString(COLID_ETAG, 250, record.etag);
    parameters.AddLong(COLID_STAMP2, record.stamp);
    // For uid 0 both change times become null, whatever the record holds.
    AddUtcTime(parameters, COLID_DT_MODIFIED1, record.localChangeTime, withUid);
    AddUtcTime(parameters, COLID_DT_MODIFIED2, record.remoteChangeTime, withUid);
    parameters.AddLong(COLID_UIDS, m_folderSyncId);
    parameters.AddLong(COLID_UIDFOLDER, m_manager->GetCurrentFolder());
    parameters.AddLong(COLID_UID, localUid);
    parameters.AddLong(COLID_CRIT, checksums[0]);
    parameters.AddLong(COLID_CREC, checksums[1]);
    parameters.AddLong(COLID_CREM, checksums[2]);
    parameters.AddLong(COLID_CNOT, record.notesChecksum);
    AddOptionalString(parameters, COLID_URL_PHOTO, 255, record.photoUrl);
    parameters.AddLong(COLID_F_EXTRA, withUid ? record.flags : 0);
    parameters.AddLong(COLID_F_IGNORE, 0);
    parameters.AddLong(COLID_SEQNUM, withUid ? record.sequence : 0);
    parameters.AddLong(COLID_COLOR_ID, withUid ? int(record.colorId) : 0);
    parameters.AddLong(COLID_FLAGS, flags);
    // The pointer and the null flag have to agree: without a source the pointer is null and the
    // flag is 1.
    parameters.AddBlobId(COLID_SRC, hasSource ? &sourceBlob : nullptr, hasSource ? 0 : 1);
    try {
        DbExecNoResult(db, &tr, "S_U_DATA", &parameters, QDB_SITE);
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        // Two codes mean that this row alone was refused, and both are reported as
        // QRVN_E_PROC_INVALID_ITEMS, the code UpdateSyncData looks for. Any other status is thrown
        // on undeleted, so ownership passes to whoever catches it.
        if (code != QRVN_E_PROC_INVALID_ITEMS && code != HRESULT(0x14000092))
            throw;
        delete status;
        return DB_LOG_ERROR(QRVN_E_PROC_INVALID_ITEMS, BindingText(record));
    }
    if (kind == 3 && withUid && record.item) {
        auto& event = static_cast<CEventObj&>(*record.item);
        for (int i = 0; i < event.GetExceptionCount(); ++i) {
            if (CEventInstance* exception = event.GetExceptionAt(i))
                WriteOccurrenceSyncData(tr, key, localUid, *exception);
        }
    }
    return 0;
}

// Writes the row of one changed occurrence under its series' key and uid. The checksum goes into
// the occurrence's extra data as well as the row, so both hold the same value.
HRESULT CSyncStorageDatabase::WriteOccurrenceSyncData(CDbTransaction& tr, int key, int localUid,
                                                      CEventInstance& exception)
{
    // The extension can be of another type or absent; without the synchronization data there are
    // no flags, sequence or colour to write, so no row is made.
    auto* extra = dynamic_cast<CSyncExtraInfo*>(exception.GetExtension());
    if (!extra)
        return DB_LOG_ERROR(QRVN_E_INVALID_DATA, u"An occurrence without its synchronization data");
    const DWORD checksum = exception.ComputeCrc(eventstream::kException);
    extra->m_occurrenceChecksum = checksum;
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDS, m_folderSyncId);
    parameters.AddLong(COLID_UIDR, key);
    parameters.AddLong(COLID_UID, localUid);
    parameters.AddDateTime(COLID_DT_INSTANCE, exception.GetInstanceDate());
    AddUtcTime(parameters, COLID_DT_MODIFIED1, exception.GetModified(), true);
    // Only Google supplies a separate remote change time. For other providers the occurrence's own
    // time fills both columns.
    AddUtcTime(parameters, COLID_DT_MODIFIED2,
               providerType == syncside::kProviderGoogle ? extra->m_googleModified : exception.GetModified(), true);
    parameters.AddLong(COLID_CRIT, int(checksum));
    parameters.AddLong(COLID_CNOT, int(extra->m_descriptionChecksum));
    parameters.AddLong(COLID_F_EXTRA, extra->GetFlags());
    parameters.AddLong(COLID_F_IGNORE, 0);
    // A negative sequence is stored as 0, so -1 becomes 0 while 3 stays 3.
    parameters.AddLong(COLID_SEQNUM, extra->m_sequence < 0 ? 0 : extra->m_sequence);
    parameters.AddLong(COLID_COLOR_ID, extra->m_colour);
    DbExecNoResult(m_manager->GetSyncDb(), &tr, "S_I_DATAX", &parameters, QDB_SITE);
    return 0;
}

// Writes the folder's state row and takes over the sync time the procedure returns. It opens no
// transaction of its own, so it serves both UpdateSyncData and UpdateSyncInfo.
void CSyncStorageDatabase::WriteSyncInfoIn(CDbTransaction& tr)
{
    CSyncManBase& manager = *owner;
    CDbDataBase* db = m_manager->GetSyncDb();
    int fullRequest = 0;
    // A pending request for a full run is read from the existing row and written back, so that a
    // partial run does not lose it. A full run has fulfilled the request, so the flag stays 0.
    if (!manager.fullRun) {
        SyncInfoRecord info;
        ReadSyncInfoIn(tr, info);
        fullRequest = info.present && info.fullRequest == 1 ? 1 : 0;
    }
    CSyncStorageBase* remote = manager.GetGoogleStorage();
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, m_manager->GetSyncUserName());
    parameters.AddLong(COLID_DEVICETYPE, providerType);
    parameters.AddLong(COLID_UIDS, m_folderSyncId);
    parameters.AddLong(COLID_F_DIRECTION, manager.direction);
    parameters.AddLong(COLID_F_MODE, manager.rangeMode);
    parameters.AddLong(COLID_S_ALL, fullRequest);
    parameters.AddString(COLID_ETAG, kName255, manager.folderEtag);
    parameters.AddString(COLID_TOKEN, kName255, manager.folderSyncToken);
    AddUtcTime(parameters, COLID_DT_SYNC_HH, remote ? remote->GetSyncTime() : FILETIME{0, 0}, true);
    AddUtcTime(parameters, COLID_DT_SYNC_DB, m_sessionDatabaseTime, true);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_SYNC_PC);
    DbExecOneRow(db, &tr, "S_U_INFO", &parameters, row, QDB_SITE);
    // The time comes back in UTC and is kept in local time like the others here; a null column
    // becomes the zero FILETIME that AddUtcTime later reads as "no time".
    SetSyncTime(row.IsNotNull(COLID_DT_SYNC_PC) ? UtcToLocalFileTime(row.GetFileTime(COLID_DT_SYNC_PC))
                                                : FILETIME{0, 0});
}

// Writes the folder state on its own, outside a session's changes. The argument is not used, and
// unlike ApplyCountedChanges the transaction does not wait.
HRESULT CSyncStorageDatabase::UpdateSyncInfo(int)
{
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::WriteNoWait, [&](CDbTransaction& tr) { WriteSyncInfoIn(tr); },
        syncdbside::kLogSource, __LINE__);
    return DB_LOG_ERROR(hr, CString());
}

// Stores the account record for the synchronizing user in a short transaction of its own, which
// likewise does not wait.
HRESULT CSyncStorageDatabase::SaveDeviceData(const std::vector<BYTE>& accountRecord)
{
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) { WriteDeviceDataIn(tr, m_manager->GetSyncUserName(), accountRecord); },
        syncdbside::kLogSource, __LINE__);
    return DB_LOG_ERROR(hr, CString());
}

// Stores the record as a blob and points the row for this user and provider at it. The caller
// supplies the transaction, so blob and row are committed together.
void CSyncStorageDatabase::WriteDeviceDataIn(CDbTransaction& tr, const CString& user,
                                             const std::vector<BYTE>& accountRecord)
{
    CDbDataBase* db = m_manager->GetSyncDb();
    // Must come first, because the parameters below carry the blob's id.
    const DbBlobId blob = DbWriteBlob(db, &tr, accountRecord.data(), accountRecord.size(), QDB_SITE);
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    parameters.AddLong(COLID_DEVICETYPE, providerType);
    parameters.AddBlobId(COLID_BDATA, &blob, 0);
    DbExecNoResult(db, &tr, "S_U_BDATA", &parameters, QDB_SITE);
}
