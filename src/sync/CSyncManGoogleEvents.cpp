// The event session: its steps in order, the preparation of the kind, the Google records as they
// arrive, the re-read of Google after sending, and the manager's part as the Google storage's host.
#include "sync/CSyncManGoogleEvents.h"

#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/SyncSupport.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CEventObj.h"
#include "online/DbSyncAccount.h"
#include "platform/files/CMemFile.h"
#include "procs/DomainWidths.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SupportSync.h"
#include "sync/SyncChecksums.h"
#include "sync/SyncLog.h"

#include <new>

namespace {

// Compares the stored name without regard to case; a record that carries no item counts as not
// cancelled. The name alone proves nothing, as a user can give an event that name, so AddRecord
// tests the deleted state as well.
bool IsCancelledName(const CSyncObj& record)
{
    if (!record.item)
        return false;
    CString name = record.item->GetStoredName();
    return name.CompareNoCase(u"CANCELLED") == 0;
}

// S_DATA holds its times in UTC while the records are compared in local time, so the stored value
// is converted here. A null column gives the zero FILETIME instead of a converted date.
FILETIME StoredBindingTime(const CSQLDataGetter& row, int columnId)
{
    return row.IsNotNull(columnId) ? UtcToLocalFileTime(row.GetFileTime(columnId)) : FILETIME{0, 0};
}

} // namespace

CSyncManGoogleEvents::CSyncManGoogleEvents(HWND parentWindow_, CSyncStorageDatabase* databaseStorage_,
                                           CSyncStorageGoogleEvents* googleStorage_, CCategoryMan* categories_)
    : CSyncManGoogle(parentWindow_, databaseStorage_, googleStorage_, categories_, nullptr)
{
    kind = 3;
    if (googleStorage_) {
        // Sets up the callback path: the storage hands each record it reads to AddRecord through
        // this pointer. The category manager is passed on only when the storage has none of its
        // own yet.
        googleStorage_->host = this;
        if (!googleStorage_->categories)
            googleStorage_->categories = categories_;
    }
}

CSyncManGoogleEvents::~CSyncManGoogleEvents() = default;

CSyncStorageGoogleEvents* CSyncManGoogleEvents::GoogleEvents() const
{
    // The unchecked cast holds because the constructor accepts no other storage type for the
    // Google side.
    return static_cast<CSyncStorageGoogleEvents*>(googleStorage);
}

// ---- Records as they arrive ----

HRESULT CSyncManGoogleEvents::AddRecord(CSyncObj* record)
{
    if (!record)
        return 0;
    // The lookup must come before the append, while the index still answers with the earlier
    // record of this id. The dropped copy is only marked handled and stays in the list, so loops
    // over the records have to test kHandled. Example: a live "Lunch" arrives first, then a
    // deleted "CANCELLED" of the same id; the second branch marks the new one and "Lunch" stays
    // open.
    if (CSyncObj* existing = FindSyncRecordById(record->id);
        existing && !(existing->stateFlags & syncstate::kHandled)) {
        // Google lists a cancelled copy beside the live one now and then: the copy goes.
        if (existing->remoteState == syncstate::kDeleted && IsCancelledName(*existing))
            MarkHandled(*existing);
        else if (record->remoteState == syncstate::kDeleted && IsCancelledName(*record))
            MarkHandled(*record);
    }
    AppendRemoteRecord(record);
    return 0;
}

HRESULT CSyncManGoogleEvents::ApplyGoogleChanges(CSyncCounters& counters)
{
    // The planned Google actions sit on the local records: they are the list the storage saves.
    m_sending = true;
    // m_sending has to surround the base call exactly, since it switches which list the storage
    // sees as the host's records.
    const HRESULT hr = CSyncManBase::ApplyGoogleChanges(counters);
    m_sending = false;
    // Counts from the planned actions, leaving out records whose request failed, so the figures
    // are right after a partly failed send too. ResyncEvents clears these actions later, which is
    // why the counting is done here.
    for (const CSyncObj* record : localRecords) {
        if (record->recordFlags[1] & googlesync::kRequestFailed)
            continue;
        if (record->remoteAction == syncstate::kAdd)
            ++counters.added;
        else if (record->remoteAction == syncstate::kUpdate)
            ++counters.updated;
        else if (record->remoteAction == syncstate::kDelete)
            ++counters.deleted;
    }
    // Adds the counters' whole totals, not just this call's share, so they are expected to come in
    // at zero.
    googleStorage->appliedChanges += counters.added + counters.updated + counters.deleted;
    // Inserts gave local records their Google ids: the re-read must find them by those.
    RebuildRecordIndexes();
    return hr;
}

HRESULT CSyncManGoogleEvents::AddBoundPartners()
{
    CDbManagerSync* manager = databaseStorage->GetDbManager();
    const int folderSyncId = databaseStorage->GetFolderSyncIdValue();
    std::vector<CSyncObj*> wanted;
    // Looks only for Google records that are still open, have an id and have no record under that
    // id yet; this also avoids a second local record for one event.
    for (CSyncObj* remote : remoteRecords) {
        if (!(remote->stateFlags & syncstate::kHandled) && !remote->id.IsEmpty() && !FindRecordById(remote->id))
            wanted.push_back(remote);
    }
    if (wanted.empty())
        return 0;
    const CString user = manager->GetSyncUserName();
    // The lambda returns nothing, so the first error of an item load leaves it through this
    // variable, apart from the transaction's own result.
    HRESULT loaded = 0;
    const HRESULT hr = RunDbTransaction(
        manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CSQLDataSetter key;
            key.AddLong(COLID_UIDS, folderSyncId);
            key.AddLong(COLID_UIDR, 0);
            // The columns are added in the order of the SELECT list below; a new column has to go
            // into both at the same place.
            CSQLDataGetter row;
            row.AddLongColumn(COLID_UID);
            row.AddStringColumn(COLID_GUIDR, 250);
            row.AddStringColumn(COLID_GUID, 250);
            row.AddStringColumn(COLID_ETAG, 250);
            row.AddLongColumn(COLID_STAMP2);
            row.AddDateTimeColumn(COLID_DT_MODIFIED1);
            row.AddDateTimeColumn(COLID_DT_MODIFIED2);
            row.AddLongColumn(COLID_CRIT);
            row.AddLongColumn(COLID_CREC);
            row.AddLongColumn(COLID_CREM);
            row.AddLongColumn(COLID_CNOT);
            row.AddLongColumn(COLID_F_EXTRA);
            row.AddLongColumn(COLID_SEQNUM);
            row.AddLongColumn(COLID_COLOR_ID);
            for (CSyncObj* remote : wanted) {
                // UIDR holds a checksum of the Google id, not the id itself. Two ids can share one
                // checksum, so the row counts only if its GUIDR equals the full id.
                key.SetLong(COLID_UIDR, int(ComputeRemoteIdChecksum(remote->id)));
                CDbRowSet rows(manager->GetSyncDb(), &tr);
                rows.Open("SELECT UID, GUIDR, GUID, ETAG, STAMP2, DT_MODIFIED1, DT_MODIFIED2, CRIT, CREC, CREM, CNOT, "
                          "F_EXTRA, SEQNUM, COLOR_ID FROM S_DATA WHERE UIDS=? AND UIDR=?",
                          &key, row, QDB_SITE);
                const bool found = rows.Next(QDB_SITE) && row.GetString(COLID_GUIDR) == remote->id &&
                                   row.GetLong(COLID_UID) != 0;
                if (found) {
                    // Rebuilds the record from its binding row: ids, etag, times and the part
                    // checksums of the last stored state. The event itself is loaded afterwards,
                    // once the record is already in the local list.
                    auto* local = new CSyncObj(3, row.GetLong(COLID_UID), remote->id, nullptr);
                    local->guid = row.GetString(COLID_GUID);
                    local->etag = row.GetString(COLID_ETAG);
                    local->stamp = row.GetLong(COLID_STAMP2);
                    local->localChangeTime = StoredBindingTime(row, COLID_DT_MODIFIED1);
                    local->remoteChangeTime = StoredBindingTime(row, COLID_DT_MODIFIED2);
                    local->partChecksums[0] = row.GetLong(COLID_CRIT);
                    local->partChecksums[1] = row.GetLong(COLID_CREC);
                    local->partChecksums[2] = row.GetLong(COLID_CREM);
                    local->notesChecksum = row.GetLong(COLID_CNOT);
                    local->flags = row.GetLong(COLID_F_EXTRA);
                    local->sequence = row.GetLong(COLID_SEQNUM);
                    local->colorId = BYTE(row.GetLong(COLID_COLOR_ID));
                    local->localState = syncstate::kUnchanged;
                    AppendLocalRecord(local);
                    const HRESULT itemLoaded =
                        databaseStorage->LoadRecordItem(manager->GetSyncDb(), &tr, user, 3, *local);
                    // An event that no longer exists is not an error here: the record stays in the
                    // list with a null item, and code that uses it must allow for that.
                    if (itemLoaded == QRVN_E_ITEM_GONE) {
                        delete local->item;
                        local->item = nullptr;
                    } else if (itemLoaded != 0 && loaded == 0) {
                        loaded = itemLoaded;
                    }
                }
                // Closing the row set comes before the error test, so the query is closed on the
                // failing pass too.
                rows.Drop(QDB_SITE);
                if (loaded != 0)
                    return;
            }
        },
        __FILE__, __LINE__);
    // A failure of the transaction itself is reported ahead of an item's load error.
    if (hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    return SYNC_LOG_ERROR(loaded, CString());
}

// ---- The session ----

HRESULT CSyncManGoogleEvents::PrepareKind(int forKind)
{
    if (const HRESULT hr = databaseStorage->ApplyProfileSwitches(forKind); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    CString line;
    // The digits stand in the order eventsFullLoad, kindStateFlags[1], kindStateFlags[0]: full
    // load on, the second flag off and the first on gives "LS2-101".
    line.Format(u"LS2-%d%d%d", eventsFullLoad ? 1 : 0, kindStateFlags[1] ? 1 : 0, kindStateFlags[0] ? 1 : 0);
    SYNC_LOG_LINE(line, 0);
    return 0;
}

// Runs the steps in a fixed order: read Google, read the database, decide each pair, bind the
// rest, send to Google, re-read Google on a full run, and write the database last. The Google ids
// that inserts return are therefore known when the local rows are written.
HRESULT CSyncManGoogleEvents::SyncEvents(CSyncCounters& local, CSyncCounters& remote)
{
    ClearRecords();
    SetFullSyncRequired(eventsFullLoad);
    LogSessionHeader(kind);
    // Range mode 3 ends the session as a success before either side is read.
    if (rangeMode == 3)
        return 0;

    CString line(u"Loading sync info: ");
    // The qualified name takes the base class's answer, past any override. Only an incremental run
    // logs the two sync times, as they are the start of what it reads.
    if (CSyncManBase::IsFullSyncRequired()) {
        line += u"(FULL SYNC) ";
        line += kindStateFlags[1] ? u"[1]" : u"[]";
    } else {
        line += FileTimeToIsoText(GetSyncTime(syncside::kDatabase)) + u" " +
                FileTimeToIsoText(GetSyncTime(syncside::kRemote));
    }
    SYNC_LOG_LINE(line, 0);
    if (const HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    const CString googleName = ServiceName();
    CString text;
    text.Format(u"Loading data from %s...", googleName.GetString());
    ShowProgressText(text);
    SYNC_LOG_LINE(text, 0);
    if (const HRESULT hr = ReadModifiedGoogleRecords(kind); hr != 0) {
        // A notice goes up to the caller as it is, without being recorded or logged as a failure.
        if (hr == QRVN_E_SYNC_NOTICE)
            return hr;
        text.Format(u"Cannot load data from %s...", googleName.GetString());
        SetError(hr, text);
        return SYNC_LOG_ERROR(hr, text);
    }
    text.Format(u"Loaded data from %s: %d", googleName.GetString(), int(remoteRecords.size()));
    SYNC_LOG_LINE(text, 0);
    if (const HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    // An event changed on Google only is not among the database's changed rows: its local partner is
    // read first, so that it is decided as a pair and never taken in a second time.
    if (!CSyncManBase::IsFullSyncRequired()) {
        if (const HRESULT hr = AddBoundPartners(); hr != 0)
            return hr;
    }
    text.Format(u"Loading data from %s...", GetDatabaseServiceName(kind));
    SYNC_LOG_LINE(text, 0);
    if (const HRESULT hr = ReadModifiedDatabaseRecords(kind); hr != 0) {
        text.Format(u"Cannot load data from %s...", GetDatabaseServiceName(kind));
        return SYNC_LOG_ERROR(hr, text);
    }
    // The partners the database did not report (unchanged there) are decided now.
    const CString& user = databaseStorage->GetDbManager()->GetSyncUserName();
    // Walks by index and reads the size anew on each pass, so the loop stays valid if deciding a
    // record appends to the list.
    for (size_t i = 0; i < localRecords.size(); ++i) {
        CSyncObj& record = *localRecords[i];
        if (record.stateFlags & syncstate::kHandled)
            continue;
        // No database or transaction is handed over, because this loop runs outside any
        // transaction. An event found to be gone is passed over and the loop goes on.
        const HRESULT hr = direction == syncman::kFromGoogle
                               ? SyncRecordOneWayFromGoogle(nullptr, nullptr, user, kind, record)
                               : SyncRecordTwoWay(nullptr, nullptr, user, kind, record);
        if (hr != 0 && hr != QRVN_E_ITEM_GONE)
            return SYNC_LOG_ERROR(hr, CString());
    }
    text.Format(u"Loaded data from %s: %d", GetDatabaseServiceName(kind), int(localRecords.size()));
    SYNC_LOG_LINE(text, 0);
    if (const HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    SYNC_LOG_LINE(u"Synchronizing RDI...", 0);
    if (const HRESULT hr = BindRestRecords(kind); hr != 0)
        return SYNC_LOG_ERROR(hr, u"Cannot synchronize events");
    if (const HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    bool sendFailed = false;
    SYNC_LOG_LINE(u"Saving client items ...", 0);
    if (const HRESULT hr = ApplyGoogleChanges(remote); hr != 0) {
        text.Format(u"Cannot send all changes to %s", googleName.GetString());
        SYNC_LOG_ERROR(hr, text);
        // The session goes on: what Google took is bound locally, and the report keeps the failure.
        SetError(hr, text);
        sessionSucceeded = 0;
        sendFailed = true;
    } else {
        remote.reserved[0] = 1;
    }
    if (const HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    // The re-read is skipped after a failed send. Bit 1 of passFlags is set for this call alone
    // and cleared before the result is looked at, so a failure can't leave it on. A failing
    // re-read marks the session as failed, yet the database is still written.
    if (!sendFailed && fullRun) {
        passFlags |= 1;
        const HRESULT hr = ResyncEvents(local, remote);
        passFlags &= ~1;
        if (hr != 0) {
            SYNC_LOG_ERROR(hr, CString());
            sessionSucceeded = 0;
            sendFailed = true;
        }
    }

    SYNC_LOG_LINE(u"Saving server items ...", 0);
    if (const HRESULT hr = ApplyDatabaseChanges(local); hr != 0) {
        text.Format(u"Cannot send all changes to %s", GetDatabaseServiceName(kind));
        return SYNC_LOG_ERROR(hr, text);
    }
    // Reports the local side as complete only if both the send and the re-read went through. After
    // a good send and a failed re-read, remote.reserved[0] is 1 and this one is 0.
    local.reserved[0] = sendFailed ? 0 : 1;
    return 0;
}

HRESULT CSyncManGoogleEvents::ResyncEvents(CSyncCounters&, CSyncCounters& remote)
{
    // With nothing changed on Google by this session there is nothing to re-read.
    if (remote.added == 0 && remote.updated == 0 && remote.updatedOther == 0 && remote.deleted == 0)
        return 0;
    int reread = 0;
    if (const HRESULT hr = googleStorage->LoadRecords(3, reread); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (!reread)
        return 0;

    // These actions have been sent, so they are cleared before the second round of decisions. The
    // actions planned for the database are left alone, as they are carried out after this method.
    for (CSyncObj* record : localRecords)
        record->remoteAction = syncstate::kNone;
    // The list owns its records. They are freed, the list is emptied and the indexes are rebuilt
    // before anything looks up an id, or the lookup would reach freed records.
    for (CSyncObj* record : remoteRecords)
        delete record;
    remoteRecords.clear();
    RebuildRecordIndexes();
    // The second read asks for changes only, and in a conflict Google's version is taken.
    SetFullSyncRequired(0);
    conflictPolicy = syncman::kGoogleWins;

    if (const HRESULT hr = ReadModifiedGoogleRecords(3); hr != 0) {
        if (hr == QRVN_E_SYNC_NOTICE)
            return hr;
        CString text;
        text.Format(u"Cannot load appointments from %s...", ServiceName().GetString());
        SetError(hr, text);
        return SYNC_LOG_ERROR(hr, text);
    }

    CDbManagerSync* manager = databaseStorage->GetDbManager();
    HRESULT passed = 0;
    // Unlike the session's own loop, this pass runs inside one read transaction. The pass's result
    // leaves through its own variable and is tested first, being the more specific error.
    const HRESULT hr = RunDbTransaction(
        manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { passed = RunRecordPass(manager->GetSyncDb(), &tr, manager->GetSyncUserName(), 3); },
        __FILE__, __LINE__);
    if (passed != 0)
        return SYNC_LOG_ERROR(passed, u"Cannot synchronize events");
    if (hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (const HRESULT bound = BindRestRecords(3); bound != 0)
        return SYNC_LOG_ERROR(bound, u"Cannot synchronize events");
    // The time mark moves forward only here, after every step has succeeded; each earlier return
    // leaves it unchanged.
    googleStorage->SetSyncTime(GoogleEvents()->nextTimeMark);
    return 0;
}
