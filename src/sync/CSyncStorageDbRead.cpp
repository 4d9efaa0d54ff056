// The reading half of the database side: the folder's preparation, the change check, the profile's
// kind switches, the stored folder state and the modified records.
#include "sync/CSyncStorageDatabase.h"

#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "procs/DbContactForEdit.h"
#include "procs/DbEventForEdit.h"
#include "procs/DbNoteTaskForEdit.h"
#include "procs/DbScriptsBase.h"
#include "procs/DomainWidths.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncManBase.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SyncDiagnosticMode.h"
#include "sync/SyncChecksums.h"
#include "sync/SyncStorageDbLog.h"

#include <new>

namespace {

constexpr int kDeletedOnGoogle = 0x10000000;
constexpr int kPreviousContactDataVersion = 0x10001;

// Converts a stored UTC time to the local time that records and sync marks use. A null column
// becomes the zero time, the same value LoadSyncInfo sets when the folder has no S_INFO row.
FILETIME StoredLocalTime(const CSQLDataGetter& row, int columnId)
{
    return row.IsNotNull(columnId) ? UtcToLocalFileTime(row.GetFileTime(columnId)) : FILETIME{0, 0};
}

CString ProfileSection() { return GetProgramRegistryPath(nullptr, u"Sync"); }

int ProfileInt(const char16_t* key) { return int(RegReadDword(HKEY_CURRENT_USER, ProfileSection(), key, 0, FALSE)); }

// Any kind other than 3 and 4 falls through to the task reader, so callers must have rejected
// unknown kinds first, as ReadModifiedRecordsIn does.
const char* ReaderOf(int kind)
{
    return kind == 3 ? "S_E_EVENTS" : kind == 4 ? "S_E_CONTACTS" : "S_E_TASKS";
}

// The reader's columns, in the order of the procedure's result list.
void AddReaderColumns(CSQLDataGetter& row, int kind)
{
    row.AddLongColumn(COLID_UID);
    row.AddLongColumn(COLID_FLAG_ACCESS);
    row.AddLongColumn(COLID_UIDR);
    row.AddStringColumn(COLID_GUIDR, 250);
    row.AddStringColumn(COLID_GUID, 250);
    // The task reader has no ETAG column, so FillRecord must not ask for one when the kind is 6.
    if (kind != 6)
        row.AddStringColumn(COLID_ETAG, 250);
    row.AddLongColumn(COLID_STAMP2);
    row.AddDateTimeColumn(COLID_DT_MODIFIED1);
    row.AddDateTimeColumn(COLID_DT_MODIFIED2);
    // Events bring three part checksums, contacts only CREC and tasks none; FillRecord sets the
    // missing ones to 0.
    if (kind == 3) {
        row.AddLongColumn(COLID_CRIT);
        row.AddLongColumn(COLID_CREC);
        row.AddLongColumn(COLID_CREM);
    } else if (kind == 4) {
        row.AddLongColumn(COLID_CREC);
    }
    row.AddLongColumn(COLID_CNOT);
    if (kind == 4)
        row.AddStringColumn(COLID_URL_PHOTO, 255);
    row.AddLongColumn(COLID_F_EXTRA);
    if (kind == 3) {
        row.AddLongColumn(COLID_SEQNUM);
        row.AddLongColumn(COLID_COLOR_ID);
    }
    row.AddLongColumn(COLID_F_SOURCE_PC);
    row.AddLongColumn(COLID_F_SOURCE_HH);
    row.AddLongColumn(COLID_F_ACTION_PC);
    row.AddLongColumn(COLID_F_ACTION_HH);
}

// Copies one reader row into a record, whether it is new or a partner made earlier by
// ReadBoundPartnersIn. Columns that AddReaderColumns leaves out for a kind are not read but
// replaced by zero or left alone, so the kind tests here and there must stay in step. The item
// itself is not touched.
void FillRecord(CSyncObj& record, const CSQLDataGetter& row, int kind, bool created, int contactDataVersion)
{
    // A UIDR of 0 marks a row without a binding: its stamp and remote change time have no meaning
    // and are cleared below.
    const bool bound = row.GetLong(COLID_UIDR) != 0;
    record.kind = kind;
    record.guid = row.GetString(COLID_GUID);
    // A reused event record keeps the etag it already has; contacts take the row's etag in both
    // cases.
    if (kind == 4 || (kind == 3 && created))
        record.etag = row.GetString(COLID_ETAG);
    record.localState = BYTE(row.GetLong(COLID_F_SOURCE_PC));
    record.localAction = BYTE(row.GetLong(COLID_F_ACTION_PC));
    record.remoteState = BYTE(row.GetLong(COLID_F_SOURCE_HH));
    const int remoteAction = row.GetLong(COLID_F_ACTION_HH);
    // Of the remote actions the reader reports, only 13 on an event is kept. For example, 12 on an
    // event or 13 on a contact both become 0.
    record.remoteAction = kind == 3 && remoteAction == 13 ? BYTE(13) : BYTE(0);
    record.stamp = bound ? row.GetLong(COLID_STAMP2) : 0;
    record.localChangeTime = StoredLocalTime(row, COLID_DT_MODIFIED1);
    record.remoteChangeTime = bound ? StoredLocalTime(row, COLID_DT_MODIFIED2) : FILETIME{0, 0};
    record.partChecksums[0] = kind == 3 ? row.GetLong(COLID_CRIT) : 0;
    record.partChecksums[1] = kind == 3 || kind == 4 ? row.GetLong(COLID_CREC) : 0;
    record.partChecksums[2] = kind == 3 ? row.GetLong(COLID_CREM) : 0;
    // The stored notes checksum is kept only for an unchanged item. For other states it starts at
    // 0, and LoadRecordItem computes it from the current notes when the item is loaded.
    record.notesChecksum = record.localState == syncstate::kUnchanged ? row.GetLong(COLID_CNOT) : 0;
    record.flags = row.GetLong(COLID_F_EXTRA);
    // Only bit 0x4 is dropped for contact data of the previous version: flags 0x5 become 0x1, and
    // the other bits stay as stored.
    if (kind == 4 && contactDataVersion == kPreviousContactDataVersion)
        record.flags &= ~0x4;
    record.sequence = kind == 3 ? row.GetLong(COLID_SEQNUM) : 0;
    record.colorId = kind == 3 ? BYTE(row.GetLong(COLID_COLOR_ID)) : BYTE(0);
    if (kind == 4)
        record.photoUrl = row.GetString(COLID_URL_PHOTO);
}

// The caller owns the new item. An unknown kind gives null, which LoadRecordItem turns into
// QRVN_E_NOT_IMPLEMENTED.
CBaseObj* NewItemOf(int kind)
{
    switch (kind) {
    case 3:
        return new CEventObj();
    case 4:
        return new CContactObj();
    case 6:
        return new CTaskObj();
    default:
        return nullptr;
    }
}

} // namespace

// Both pointers are kept without taking ownership, so the manager and the categories must outlive
// this object. The folder id starts at 0, and the checking and reading operations refuse to work
// until PrepareFolder has set it.
CSyncStorageDatabase::CSyncStorageDatabase(int providerType_, int side_, CDbManagerSync* manager,
                                           CCategoryMan* categories)
    : CSyncStorageBase(providerType_, side_), m_manager(manager), m_categories(categories)
{
}

// Runs a write transaction with an empty body: no row changes, and the result only tells whether
// such a transaction could be carried through.
HRESULT CSyncStorageDatabase::PrepareSession()
{
    return RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::WriteNoWait, [](CDbTransaction&) {}, syncdbside::kLogSource,
        __LINE__);
}

// Must succeed before CheckForChanges, LoadSyncInfo or ReadModifiedRecords: for a Google session
// it sets the folder id they all test. It also gives the remote side its folder and the manager
// its direction and conflict policy, then notes the database's time for the session.
HRESULT CSyncStorageDatabase::PrepareFolder()
{
    CSyncManBase* manager = owner;
    CSyncStorageBase* remote = manager ? manager->GetGoogleStorage() : nullptr;
    bool paired = true;
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CDbDataBase* db = m_manager->GetSyncDb();
            if (providerType == syncside::kProviderGoogle) {
                m_deviceId = remote ? remote->GetDeviceUid() : 0;
                CSQLDataSetter parameters;
                parameters.AddLong(COLID_UIDD, m_deviceId);
                parameters.AddLong(COLID_UIDFOLDER, m_manager->GetCurrentFolder());
                CSQLDataGetter row;
                row.AddLongColumn(COLID_UIDS);
                row.AddLongColumn(COLID_OBJ);
                row.AddLongColumn(COLID_F_READONLY);
                row.AddStringColumn(COLID_SZ_ID, kName255);
                row.AddStringColumn(COLID_SZ_NAME, kName255);
                row.AddBlobColumn(COLID_BDATA);
                DbExecOneRow(db, &tr, "S_G_FOLDER", &parameters, row, QDB_SITE);
                // A null UIDS means the folder has no pairing with this account. That is no
                // database error, so the lambda ends normally and the flag is turned into
                // QRVN_E_INVALID_DATA after the transaction; the folder id keeps its earlier
                // value.
                if (!row.IsNotNull(COLID_UIDS)) {
                    paired = false;
                    return;
                }
                m_folderSyncId = row.GetLong(COLID_UIDS);
                const int readOnly = row.GetLong(COLID_F_READONLY);
                if (remote)
                    remote->SetRemoteFolder(row.GetString(COLID_SZ_ID), row.GetString(COLID_SZ_NAME), readOnly);
                if (manager) {
                    // A read-only remote folder can only be a source, so changes flow from Google
                    // and Google wins conflicts. Otherwise both directions are open and the later
                    // change wins. LoadSyncInfo compares this direction with the stored one, so it
                    // has to be set before that call.
                    manager->direction = readOnly ? syncman::kFromGoogle : syncman::kTwoWay;
                    manager->conflictPolicy = readOnly ? syncman::kGoogleWins : syncman::kLaterWins;
                    manager->storageFlags[0] = 1;
                    manager->storageFlags[1] = 1;
                }
            }
            DbExec_G_TIMESTAMP(db, &tr, m_sessionDatabaseTime);
        },
        syncdbside::kLogSource, __LINE__);
    if (hr != 0)
        return DB_LOG_ERROR(hr, CString());
    if (!paired)
        return DB_LOG_ERROR(QRVN_E_INVALID_DATA, u"The folder is not synchronized with the account");
    return 0;
}

// Asks the kind's procedure whether the folder has local changes. A database failure leaves as a
// thrown status and changed is then not written.
void CSyncStorageDatabase::QueryChangedIn(CDbTransaction& tr, int kind, int& changed)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, m_manager->GetSyncUserName());
    parameters.AddLong(COLID_UIDS, m_folderSyncId);
    parameters.AddLong(COLID_UIDFOLDER, m_manager->GetCurrentFolder());
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RESULT);
    const char* procedure =
        kind == 3 ? "S_G_EVENTS_CHANGED" : kind == 4 ? "S_G_CONTACTS_CHANGED" : "S_G_TASKS_CHANGED";
    DbExecOneRow(m_manager->GetSyncDb(), &tr, procedure, &parameters, row, QDB_SITE);
    // Only a result of exactly 1 counts as changed; any other number is reported as 0.
    changed = row.GetLong(COLID_RESULT) == 1 ? 1 : 0;
}

HRESULT CSyncStorageDatabase::CheckForChanges(int kind, int& changed)
{
    // The flag is raised before any check and lowered only after the query has succeeded, so a
    // caller that gets an error never reads it as "nothing new".
    changed = 1;
    if (kind != 3 && kind != 4 && kind != 6)
        return DB_LOG_ERROR(QRVN_E_INVALID_DATA, CString());
    if (m_folderSyncId == 0)
        return DB_LOG_ERROR(QRVN_E_INVALID_DATA, CString());
    // A pending full synchronization can be served only by a full run; in any other run the
    // question is refused instead of being answered from partial data.
    if (owner && owner->IsFullSyncRequired() && !owner->fullRun)
        return DB_LOG_ERROR(QRVN_E_INVALID_DATA, CString());
    int answer = 1;
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { QueryChangedIn(tr, kind, answer); }, syncdbside::kLogSource, __LINE__);
    if (hr != 0)
        return DB_LOG_ERROR(hr, CString());
    changed = answer;
    return 0;
}

// Turns the user's registry switches for the kind into manager settings. It needs owner to be set
// and touches no table. It writes rangeMode in either case, as LoadSyncInfo does, so the later of
// the two calls decides the value.
void CSyncStorageDatabase::ApplyKindSwitches(int kind)
{
    CSyncManBase& manager = *owner;
    const char16_t* fullKey = kind == 3 ? u"SAA" : kind == 4 ? u"SAC" : u"SAT";
    const char16_t* disableKey = kind == 3 ? u"SDA" : kind == 4 ? u"SDC" : u"SDT";
    const int full = ProfileInt(fullKey);
    // The full-load switch has no effect outside a full run. Any nonzero value requests the full
    // load; for events, bits 2 and 4 also set one state flag each. A value of 6 sets both flags, 3
    // sets only kindStateFlags[1], and 1 sets neither.
    if (full != 0 && manager.fullRun) {
        DB_LOG_LINE(u"syncall", 2);
        manager.SetKindFullLoad(kind, 1);
        if (kind == 3) {
            if (full & 2)
                manager.kindStateFlags[1] = 1;
            if (full & 4)
                manager.kindStateFlags[0] = 1;
        }
    }
    if (ProfileInt(disableKey) != 0) {
        DB_LOG_LINE(u"1", 2);
        manager.rangeMode = kind == 4 ? 1 : 3;
    } else {
        manager.rangeMode = 0;
    }
    CString line;
    if (kind == 3) {
        line.Format(u"LE1-%d%d%d", manager.eventsFullLoad ? 1 : 0, manager.kindStateFlags[1] ? 1 : 0,
                    manager.kindStateFlags[0] ? 1 : 0);
        DB_LOG_LINE(line, 0);
        line.Format(u"LE2-%d", manager.rangeMode);
    } else {
        // Contacts and tasks log the raw switch value, even when the run is not full and the
        // switch was therefore ignored.
        line.Format(kind == 4 ? u"LC1-%d" : u"LT1-%d", full);
    }
    DB_LOG_LINE(line, 0);
}

// Kinds are checked here because ApplyKindSwitches would treat an unknown kind as tasks.
HRESULT CSyncStorageDatabase::ApplyProfileSwitches(int kind)
{
    if (kind != 3 && kind != 4 && kind != 6)
        return DB_LOG_ERROR(QRVN_E_NOT_IMPLEMENTED, CString());
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::WriteNoWait, [&](CDbTransaction&) { ApplyKindSwitches(kind); },
        syncdbside::kLogSource, __LINE__);
    return DB_LOG_ERROR(hr, CString());
}

// Reads the S_INFO row of the current folder id. A missing row is not an error: the caller sees it
// by present being 0.
void CSyncStorageDatabase::ReadSyncInfoIn(CDbTransaction& tr, SyncInfoRecord& info)
{
    CSQLDataGetter columns;
    columns.AddLongColumn(COLID_F_DIRECTION);
    columns.AddLongColumn(COLID_F_MODE);
    columns.AddLongColumn(COLID_S_ALL);
    columns.AddStringColumn(COLID_ETAG, kName255);
    columns.AddStringColumn(COLID_TOKEN, kName255);
    columns.AddDateTimeColumn(COLID_DT_SYNC_HH);
    columns.AddDateTimeColumn(COLID_DT_SYNC_PC);
    CSQLDataSetter condition;
    condition.AddLong(COLID_UIDS, m_folderSyncId);
    CDbRowSet rows(m_manager->GetSyncDb(), &tr);
    rows.Open(BuildTableSelectText(columns, "S_INFO", &condition, nullptr), &condition, columns, QDB_SITE);
    // Resetting the record first keeps values from an earlier read out of the answer when no row
    // is found.
    info = SyncInfoRecord();
    if (rows.Next(QDB_SITE)) {
        info.present = 1;
        info.direction = columns.GetLong(COLID_F_DIRECTION);
        info.mode = columns.GetLong(COLID_F_MODE);
        info.fullRequest = columns.GetLong(COLID_S_ALL);
        info.etag = columns.GetString(COLID_ETAG);
        info.token = columns.GetString(COLID_TOKEN);
        info.remoteMark = StoredLocalTime(columns, COLID_DT_SYNC_HH);
        info.localMark = StoredLocalTime(columns, COLID_DT_SYNC_PC);
    }
    rows.Drop(QDB_SITE);
}

// Restores the folder's stored state into the manager and both sides' time marks. A failed check
// or a refused direction returns before the marks are set, so they keep their previous values.
HRESULT CSyncStorageDatabase::LoadSyncInfo(int kind)
{
    if (m_folderSyncId == 0)
        return DB_LOG_ERROR(QRVN_E_INVALID_DATA, CString());
    SyncInfoRecord info;
    if (const HRESULT hr = RunDbTransaction(
            m_manager->GetConnection(), TransactionMode::WriteNoWait,
            [&](CDbTransaction& tr) { ReadSyncInfoIn(tr, info); }, syncdbside::kLogSource, __LINE__);
        hr != 0)
        return DB_LOG_ERROR(hr, CString());
    CSyncManBase& manager = *owner;
    CSyncStorageBase* remote = manager.GetGoogleStorage();
    // A folder without stored state starts from zero marks on both sides. No full load is
    // requested here, and the manager's etag and token are left as they were.
    if (!info.present) {
        SetSyncTime(FILETIME{0, 0});
        if (remote)
            remote->SetSyncTime(FILETIME{0, 0});
        manager.rangeMode = 0;
        return 0;
    }
    // The stored request counts only in a full run and only when S_ALL is exactly 1.
    bool full = manager.fullRun && info.fullRequest == 1;
    if (full)
        DB_LOG_LINE(u"syncall", 2);
    // Marks stored under one direction do not fit another. If the row says two-way and the folder
    // has since become read-only, a full run loads everything again, while any other run fails
    // with QRVN_E_INVALID_DATA.
    if (manager.direction != info.direction) {
        CString stored;
        stored.Format(u"%d", info.direction);
        DB_LOG_LINE(stored, 2);
        if (!manager.fullRun)
            return DB_LOG_ERROR(QRVN_E_INVALID_DATA, u"The folder's direction changed");
        if (!full)
            DB_LOG_LINE(u"syncall", 2);
        full = true;
    }
    if (full)
        manager.SetKindFullLoad(kind, 1);
    manager.rangeMode = info.mode;
    manager.folderEtag = info.etag;
    manager.folderSyncToken = info.token;
    if (remote)
        remote->SetSyncTime(info.remoteMark);
    SetSyncTime(info.localMark);
    return 0;
}

int CSyncStorageDatabase::CountSyncRowsIn(CDbTransaction& tr)
{
    // The folder's id is bound, never written into the statement's text.
    CSQLDataSetter condition;
    condition.AddLong(COLID_UIDS, m_folderSyncId);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RESULT);
    CDbRowSet rows(m_manager->GetSyncDb(), &tr);
    rows.Open("SELECT COUNT(*) FROM S_DATA WHERE UIDS=?", &condition, row, QDB_SITE);
    // COUNT(*) without grouping yields exactly one row, even for a folder with no bindings, so one
    // fetch is enough and 0 is a valid answer.
    rows.FetchOne(QDB_SITE);
    const int count = row.GetLong(COLID_RESULT);
    rows.Drop(QDB_SITE);
    return count;
}

HRESULT CSyncStorageDatabase::CountSyncRows(int& rows)
{
    rows = 0;
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { rows = CountSyncRowsIn(tr); }, syncdbside::kLogSource, __LINE__);
    return DB_LOG_ERROR(hr, CString());
}

// Creates an item of the kind, reads it by the record's local uid and computes the notes checksum.
// The record owns the item from before the read starts, so after a failure it holds an incomplete
// one: ReadBoundPartnersIn then deletes the whole record, and ReadKindRows drops the item when it
// is gone.
HRESULT CSyncStorageDatabase::LoadRecordItem(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                                             CSyncObj& record)
{
    CBaseObj* item = nullptr;
    try {
        item = NewItemOf(kind);
    } catch (const std::bad_alloc&) {
        return DB_LOG_ERROR(syncman::kOutOfMemory, CString());
    }
    if (!item)
        return DB_LOG_ERROR(QRVN_E_NOT_IMPLEMENTED, CString());
    item->SetUid(record.localUid);
    // The old item is released only after the new one exists, so running out of memory leaves the
    // record as it was.
    delete record.item;
    record.item = item;
    item->SetCurrentUser(user);
    try {
        if (kind == 3)
            DbLoadEventForEdit(db, tr, static_cast<CEventObj&>(*item), nullptr);
        else if (kind == 4)
            DbLoadContactForEdit(db, tr, static_cast<CContactObj&>(*item), nullptr);
        else
            DbLoadTaskForEdit(db, tr, static_cast<CTaskObj&>(*item), nullptr);
        // The checksum covers the RTF notes when there are any, otherwise the plain text as UTF-8.
        // Changing this choice would make unchanged notes differ from checksums already stored.
        const CStringA notes = item->GetNotesRtf().IsEmpty()
                                   ? CStringA(platform::Utf16ToUtf8(item->GetNotesText().GetString()).c_str())
                                   : item->GetNotesRtf();
        record.notesChecksum = int(ComputeNotesChecksum(notes, kind == 4));
    } catch (CDbStatus* status) {
        status->CheckAndLog();
        const HRESULT code = status->GetCode();
        delete status;
        // An item that has vanished is an expected outcome for both callers, so its code is
        // returned without the error log used for other failures.
        if (code == QRVN_E_ITEM_GONE)
            return code;
        return DB_LOG_ERROR(code, CString());
    }
    return 0;
}

// Walks the reader's rows, fills or creates a record for each, loads the items that are needed and
// hands each record to the manager's sync step. The three counters are only added to, so the
// caller must start them at 0.
HRESULT CSyncStorageDatabase::ReadKindRows(CDbTransaction& tr, int kind, int& modified, int& rows, int& loaded)
{
    CSyncManBase& manager = *owner;
    if (m_folderSyncId == 0)
        return DB_LOG_ERROR(QRVN_E_INVALID_DATA, CString());
    if (manager.IsFullSyncRequired() && !manager.fullRun)
        return DB_LOG_ERROR(QRVN_E_INVALID_DATA, CString());
    // Records made before the enumeration (the partners of Google's changes) take their rows.
    const bool reuse = !manager.LocalRecords().empty();
    // The flag tells the reader which run this is: 1 when a full synchronization is required, 2
    // for a run that is not full, 0 for a full run without that requirement. The check above rules
    // out a required full synchronization in a partial run.
    const int flags = manager.IsFullSyncRequired() ? 1 : !manager.fullRun ? 2 : 0;
    const CString& user = m_manager->GetSyncUserName();
    CDbDataBase* db = m_manager->GetSyncDb();
    // Flags of the older contact data carry a bit today's do not.
    const int contactDataVersion =
        kind == 4 && manager.GetGoogleStorage() ? manager.GetGoogleStorage()->GetContactDataVersion() : 0;

    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user);
    parameters.AddLong(COLID_UIDS, m_folderSyncId);
    parameters.AddLong(COLID_UIDFOLDER, m_manager->GetCurrentFolder());
    parameters.AddLong(COLID_FLAGS, flags);
    CSQLDataGetter row;
    AddReaderColumns(row, kind);
    CDbRowSet rowSet(db, &tr);
    rowSet.Open(BuildProcedureSelectText(row, ReaderOf(kind), &parameters), &parameters, row, QDB_SITE);
    const bool diagnostic = IsSyncDiagnosticMode();
    while (rowSet.Next(QDB_SITE)) {
        // The stop request is tested before each row, so a long enumeration ends at the next row
        // with QRVN_E_SYNC_STOPPED.
        if (IsSyncStopRequested())
            return DB_LOG_ERROR(QRVN_E_SYNC_STOPPED, CString());
        ++rows;
        const int uid = row.GetLong(COLID_UID);
        const int uidr = row.GetLong(COLID_UIDR);
        const CString remoteId = row.GetString(COLID_GUIDR);
        const int localState = row.GetLong(COLID_F_SOURCE_PC);
        // A deleted item that was never synchronized needs nothing.
        if (remoteId.IsEmpty() && localState == syncstate::kDeleted)
            continue;
        // reuse was fixed before the loop, so records this loop appends do not switch the search
        // on. With an empty list at the start, each row simply gets a new record.
        CSyncObj* record = reuse ? manager.FindRecordById(remoteId) : nullptr;
        const bool created = record == nullptr;
        if (created) {
            try {
                record = new CSyncObj(kind, uid, remoteId, nullptr);
            } catch (const std::bad_alloc&) {
                return DB_LOG_ERROR(syncman::kOutOfMemory, CString());
            }
        }
        FillRecord(*record, row, kind, created, contactDataVersion);
        // For an event flagged as deleted on Google, no remote action means the local side is
        // treated as changed, and action 13 is cancelled because the deletion is already there. A
        // row with localState deleted and action 13 thus stays deleted with action 0.
        if (kind == 3 && (record->flags & kDeletedOnGoogle)) {
            if (record->remoteAction == 0)
                record->localState = syncstate::kChanged;
            else if (record->remoteAction == 13)
                record->remoteAction = 0;
        }
        // In a session that only takes from Google nothing may be sent, so any remaining remote
        // action is cleared.
        if (manager.direction == syncman::kFromGoogle)
            record->remoteAction = 0;
        // A new record joins the manager's list before its item is loaded; from here on the error
        // paths leave the record alone. A reused one is already in the list and must not be added
        // twice.
        if (created)
            manager.AppendLocalRecord(record);

        // An item is read only when its content is needed: the row has no binding, a full
        // synchronization is required or the item is not unchanged. Deleted items and rows without
        // a local uid have nothing to read.
        if (record->localUid != 0 && record->localState != syncstate::kDeleted &&
            (uidr == 0 || manager.IsFullSyncRequired() || record->localState != syncstate::kUnchanged)) {
            const HRESULT hr = LoadRecordItem(db, &tr, user, kind, *record);
            // The item vanished after the row was reported. The record goes on without an item,
            // and the incomplete one must be freed and cleared so that nobody uses it.
            if (hr == QRVN_E_ITEM_GONE) {
                delete record->item;
                record->item = nullptr;
            } else if (hr != 0) {
                return DB_LOG_ERROR(hr, CString());
            }
            // A loaded record loses its stored stamp, so only records whose item was not read in
            // this loop still carry one.
            record->stamp = 0;
            OnRecordRead(*record);
            ++loaded;
        }

        // Quiet rows need no log line and do not count as modified: bound items without a change,
        // and unbound deletions that ask nothing of Google.
        const bool quiet = record->localUid != 0 &&
                           ((uidr != 0 && record->localState == syncstate::kUnchanged) ||
                            (uidr == 0 && record->localState == syncstate::kDeleted && record->remoteAction == 0));
        if (quiet) {
            if (kind == 3 && diagnostic && uidr == 0 && record->localState == syncstate::kDeleted)
                manager.LogRecordOperation(0, u"-READ", *record, 3, syncdbside::kLogSource, __LINE__);
        } else if (kind != 3 || record->localUid == 0 || record->localState != syncstate::kDeleted ||
                   !(record->flags & kDeletedOnGoogle)) {
            manager.LogRecordOperation(0, u"READ", *record, record->localState, syncdbside::kLogSource, __LINE__);
            ++modified;
        } else if (diagnostic) {
            manager.LogRecordOperation(0, u"-READ", *record, 3, syncdbside::kLogSource, __LINE__);
        }

        // Every row that got this far is handed over, quiet ones included. Only events have a
        // separate one-way path; contacts and tasks use the two-way step whatever the direction
        // is.
        HRESULT handed = 0;
        if (kind == 3 && manager.direction == syncman::kFromGoogle)
            handed = manager.SyncRecordOneWayFromGoogle(db, &tr, user, kind, *record);
        else if (kind == 3 && manager.direction == syncman::kToGoogle)
            handed = QRVN_E_NOT_IMPLEMENTED;
        else
            handed = manager.SyncRecordTwoWay(db, &tr, user, kind, *record);
        // A vanished item concerns this record alone and the loop goes on; any other failure ends
        // the whole enumeration.
        if (handed != 0 && handed != QRVN_E_ITEM_GONE)
            return DB_LOG_ERROR(handed, CString());
    }
    rowSet.Drop(QDB_SITE);
    return 0;
}

HRESULT CSyncStorageDatabase::ReadModifiedRecordsIn(CDbTransaction& tr, int kind)
{
    if (kind != 3 && kind != 4 && kind != 6)
        return DB_LOG_ERROR(syncdbside::kGeneric, CString());
    int modified = 0;
    int rows = 0;
    int loaded = 0;
    if (const HRESULT hr = ReadKindRows(tr, kind, modified, rows, loaded); hr != 0)
        return hr;
    CString line;
    line.Format(u"Total modified records from Database: %d", modified);
    DB_LOG_LINE(line, 0);
    // The first number includes deleted rows that were skipped, the second only items whose
    // loading was attempted without a real failure. Ten rows with three such items give "10-3".
    line.Format(u"Sync info: %d-%d", rows, loaded);
    DB_LOG_LINE(line, 0);
    return 0;
}

// Runs the enumeration in one read transaction, so the records and the count of changes come from
// the same pass.
HRESULT CSyncStorageDatabase::ReadModifiedRecords(int kind)
{
    if (owner)
        owner->ShowProgressText(u"Reading modified records from Database...");
    HRESULT read = 0;
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            read = ReadModifiedRecordsIn(tr, kind);
            // Changed records are counted only after a complete enumeration, since a broken one
            // leaves the manager's list partial.
            if (read == 0 && owner)
                owner->CountChangedRecords();
            DB_LOG_LINE(u"1", 0);
        },
        syncdbside::kLogSource, __LINE__);
    // The enumeration's code is tested before the transaction's, because the lambda does not pass
    // it on and hr alone would not show it.
    if (read != 0)
        return DB_LOG_ERROR(read, CString());
    DB_LOG_LINE(u"2", 0);
    return DB_LOG_ERROR(hr, CString());
}
