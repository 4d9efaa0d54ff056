/*
 * Drives one synchronization session and keeps the records of both sides. RunSession calls Run,
 * which opens the session, asks for changes, hands over to the kind's Sync method, then saves and
 * ends, testing the stop request between steps. The virtual defaults either let the session go on
 * with 0 or end it with the not-implemented code. Records live in two lists, each with an id index
 * that has to change along with its list and with the ids. DecideChangedPair, CopyRemoteState and
 * ClassifyRecord settle what happens to single records.
 */
#include "sync/CSyncManBase.h"

#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncStorageBase.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SupportSync.h"
#include "sync/SyncLog.h"

#include <new>

namespace {

// Joins both halves into one number so that times compare directly; a high part of 1 and a low
// part of 0 give 4294967296.
uint64_t ManTicks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

const CString& BannerRule()
{
    static const CString rule(std::u16string(58, u'='));
    return rule;
}

CString ErrorCodeText(HRESULT code)
{
    CString text;
    // The # flag adds no 0x prefix to a zero value, so zero has its own text below; 1 comes out as
    // 0x00000001.
    text.Format(u"%#010x", DWORD(code));
    return code == 0 ? CString(u"0x00000000") : text;
}

} // namespace

bool syncman::IsBenign(HRESULT code)
{
    return code == 0 || code == 1 || IsQuietProgramCode(code);
}

CSyncManBase::CSyncManBase(HWND parentWindow_, CSyncStorageDatabase* databaseStorage_,
                           CSyncStorageBase* googleStorage_, CCategoryMan* categories_, CCustomColumnMan* customFields_)
    : parentWindow(parentWindow_), databaseStorage(databaseStorage_), googleStorage(googleStorage_),
      categories(categories_), customFields(customFields_)
{
}

// During destruction the virtual ClearRecords resolves to this class's version, so a derived
// manager has to release its own data in its own destructor. The records go before the storages.
CSyncManBase::~CSyncManBase()
{
    ClearRecords();
    delete databaseStorage;
    delete googleStorage;
}

void CSyncManBase::ClearRecords()
{
    for (CSyncObj* record : localRecords)
        delete record;
    localRecords.clear();
    // The index holds plain pointers to the records just deleted, so it has to be emptied together
    // with the list.
    m_localIndex.Clear();
    ClearRemoteRecords();
}

void CSyncManBase::ClearRemoteRecords()
{
    for (CSyncObj* record : remoteRecords)
        delete record;
    remoteRecords.clear();
    m_remoteIndex.Clear();
}

// ---- Record lists and lookups ----

void CSyncManBase::IdIndex::Add(CSyncObj* record, size_t position)
{
    // The id is remembered as it was when indexed, because the record's own id may have changed by
    // the time Remove needs the old key. A record without an id is entered here too, so
    // ReindexRecord can still find its position once it gets one.
    entryOf[record] = {record->id.GetString(), position};
    if (!record->id.IsEmpty())
        byId.emplace(record->id.GetString(), std::make_pair(position, record));
}

void CSyncManBase::IdIndex::Remove(const CSyncObj* record)
{
    const auto entry = entryOf.find(record);
    if (entry == entryOf.end())
        return;
    // Ids may be shared, so the record itself is compared and just its own entry goes. The entryOf
    // entry stays behind; Add overwrites it when the record is indexed again.
    const auto [first, last] = byId.equal_range(entry->second.first);
    for (auto it = first; it != last; ++it) {
        if (it->second.second == record) {
            byId.erase(it);
            break;
        }
    }
}

CSyncObj* CSyncManBase::IdIndex::Find(const CString& id) const
{
    if (id.IsEmpty())
        return nullptr;
    // Several records may share an id: the answer is the one that comes first in the list.
    CSyncObj* found = nullptr;
    // The hash map does not keep equal ids in list order, so the positions decide: for entries at
    // 5 and 2 the record at 2 is answered.
    size_t foundAt = 0;
    const auto [first, last] = byId.equal_range(id.GetString());
    for (auto it = first; it != last; ++it) {
        if (!found || it->second.first < foundAt) {
            found = it->second.second;
            foundAt = it->second.first;
        }
    }
    return found;
}

void CSyncManBase::IdIndex::Clear()
{
    byId.clear();
    entryOf.clear();
}

void CSyncManBase::AppendLocalRecord(CSyncObj* record)
{
    localRecords.push_back(record);
    // The record is already in the list, so its position is the new size less one.
    m_localIndex.Add(record, localRecords.size() - 1);
}

void CSyncManBase::AppendRemoteRecord(CSyncObj* record)
{
    remoteRecords.push_back(record);
    m_remoteIndex.Add(record, remoteRecords.size() - 1);
}

// Moves a record from its old id to its present one. Call it after the id has changed; a record
// that was never indexed is left alone.
void CSyncManBase::ReindexRecord(CSyncObj& record, bool local)
{
    IdIndex& index = local ? m_localIndex : m_remoteIndex;
    const auto entry = index.entryOf.find(&record);
    if (entry == index.entryOf.end())
        return;
    // The position is kept, so the record's rank among records sharing its new id still follows
    // the list.
    const size_t position = entry->second.second;
    index.Remove(&record);
    index.Add(&record, position);
}

// Positions are counted afresh from the lists, since removing a record shifts the ones behind it.
// Records that left a list must not stay in its index, because a lookup would still answer them.
void CSyncManBase::RebuildRecordIndexes()
{
    m_localIndex.Clear();
    for (size_t i = 0; i < localRecords.size(); ++i)
        m_localIndex.Add(localRecords[i], i);
    m_remoteIndex.Clear();
    for (size_t i = 0; i < remoteRecords.size(); ++i)
        m_remoteIndex.Add(remoteRecords[i], i);
}

CSyncObj* CSyncManBase::FindRecordById(const CString& id) { return m_localIndex.Find(id); }

CSyncObj* CSyncManBase::FindSyncRecordById(const CString& id) { return m_remoteIndex.Find(id); }

// ---- The slots a kind replaces ----

HRESULT CSyncManBase::LoadSettings() { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::BeginSession(int) { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::SyncKindExtras() { return QRVN_E_NOT_IMPLEMENTED; }
// A kind without this step goes on, whereas a default that answers the not-implemented code makes
// Run end the session.
HRESULT CSyncManBase::PrepareRemoteStorage() { return 0; }
HRESULT CSyncManBase::SyncContacts(CSyncCounters&, CSyncCounters&) { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::ResyncContacts(CSyncCounters&, CSyncCounters&) { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::SyncEvents(CSyncCounters&, CSyncCounters&) { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::ResyncEvents(CSyncCounters&, CSyncCounters&) { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::SyncTasks(CSyncCounters&, CSyncCounters&) { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::ResyncTasks(CSyncCounters&, CSyncCounters&) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CSyncManBase::SyncRecordTwoWay(CDbDataBase*, CDbTransaction*, const CString&, int, CSyncObj&)
{
    return QRVN_E_NOT_IMPLEMENTED;
}

HRESULT CSyncManBase::SyncRecordOneWayFromGoogle(CDbDataBase*, CDbTransaction*, const CString&, int, CSyncObj&)
{
    return QRVN_E_NOT_IMPLEMENTED;
}

HRESULT CSyncManBase::ResyncRecord(CDbDataBase*, CDbTransaction*, const CString&, int, CSyncObj&)
{
    return QRVN_E_NOT_IMPLEMENTED;
}

HRESULT CSyncManBase::ResyncRecordOneWay(CDbDataBase*, CDbTransaction*, const CString&, int, CSyncObj&)
{
    return QRVN_E_NOT_IMPLEMENTED;
}

HRESULT CSyncManBase::LoadSyncInfo(int forKind)
{
    // The remote side loads first; when it fails, the database side is not asked.
    if (const HRESULT hr = googleStorage->LoadSyncInfo(forKind); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (const HRESULT hr = databaseStorage->LoadSyncInfo(forKind); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    return 0;
}

HRESULT CSyncManBase::SaveAccountData(int) { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::EndSession() { return QRVN_E_NOT_IMPLEMENTED; }
HRESULT CSyncManBase::PrepareKind(int) { return 0; }
HRESULT CSyncManBase::CheckForChanges(int) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CSyncManBase::ReadModifiedDatabaseRecords(int forKind) { return databaseStorage->ReadModifiedRecords(forKind); }

HRESULT CSyncManBase::ReadModifiedGoogleRecords(int forKind) { return googleStorage->ReadModifiedRecords(forKind); }

HRESULT CSyncManBase::ApplyDatabaseChanges(CSyncCounters& counters)
{
    return databaseStorage->ApplyCountedChanges(counters);
}

HRESULT CSyncManBase::ApplyGoogleChanges(CSyncCounters& counters) { return googleStorage->ApplyChanges(counters.kind); }

HRESULT CSyncManBase::AddRecord(CSyncObj*) { return 0; }
int CSyncManBase::UpdateRecordState(CSyncObj*, CSyncObj*) { return 0; }
// 0 is not kItemsEqual (7), so without a kind's own comparison two items never count as equal in
// DecideChangedPair.
int CSyncManBase::CompareItems(CSyncObj&, CSyncObj&) { return 0; }
HRESULT CSyncManBase::MergeRecord(CSyncObj&, CSyncObj&) { return 0; }
HRESULT CSyncManBase::MergeRemoteData(CSyncObj&, CSyncObj&) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CSyncManBase::DecideChangedPair(CSyncObj& local, CSyncObj& remote)
{
    // The remote change time is taken over before anything is decided, so the local record carries
    // it even when the local side wins.
    local.remoteChangeTime = remote.remoteChangeTime;
    // There is a conflict only when both sides changed; otherwise the remote data is merged
    // without comparing the items.
    if (local.localState != syncstate::kChanged || remote.remoteState != syncstate::kChanged)
        return MergeRemoteData(local, remote);
    if (CompareItems(local, remote) == syncman::kItemsEqual)
        return 3;
    if (conflictPolicy == syncman::kGoogleWins)
        return MergeRemoteData(local, remote);
    // The remote side wins only if it is strictly later: local 100 against remote 101 merges, 100
    // against 100 falls through to 0. A missing item on either side also leaves the local side the
    // winner.
    if (conflictPolicy == syncman::kLaterWins && local.item && remote.item &&
        ManTicks(local.item->GetModified()) < ManTicks(remote.item->GetModified()))
        return MergeRemoteData(local, remote);
    return 0;
}
HRESULT CSyncManBase::BindRestRecords(int) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CSyncManBase::SaveMasterCategory(CCategoryObj& category)
{
    CDbManagerSync* manager = databaseStorage ? databaseStorage->GetDbManager() : nullptr;
    if (!manager)
        return SYNC_LOG_ERROR(QRVN_E_NOT_IMPLEMENTED, CString());
    return SYNC_LOG_ERROR(manager->SaveMasterCategory(category), CString());
}

// The order of the tests matters: deletion comes before the missing id, and the missing id before
// the modification time. A deleted item without an id therefore leaves the session instead of
// being taken for new.
bool CSyncManBase::ClassifyRecord(CSyncObj& record)
{
    const FILETIME mark = GetSyncTime(syncside::kDatabase);
    if (record.item && record.item->HasStateFlags(0x10000000)) {
        record.localState = syncstate::kDeleted;
        // An item deleted before it ever reached the remote side needs nothing.
        return !record.id.IsEmpty();
    }
    if (record.id.IsEmpty()) {
        record.localState = syncstate::kNew;
        return true;
    }
    // An item modified exactly at the mark counts as changed.
    if (record.item && ManTicks(mark) <= ManTicks(record.item->GetModified())) {
        // With a mark of 100, an item modified at 100 or 101 is changed and one at 99 is not.
        record.localState = syncstate::kChanged;
        return true;
    }
    // A state set earlier is kept; only an unknown one becomes unchanged. A record that has an id
    // but no item also ends up here.
    if (record.localState == syncstate::kUnknown)
        record.localState = syncstate::kUnchanged;
    return true;
}

// ---- Non-virtual operations ----

int CSyncManBase::GetKindFullLoad(int forKind) const
{
    switch (forKind) {
    case 3:
        return eventsFullLoad;
    case 4:
        return contactsFullLoad;
    case 6:
        return tasksFullLoad;
    default:
        return 0;
    }
}

void CSyncManBase::SetKindFullLoad(int forKind, int flag)
{
    if (forKind == 3)
        eventsFullLoad = flag;
    else if (forKind == 4)
        contactsFullLoad = flag;
    else if (forKind == 6)
        tasksFullLoad = flag;
}

FILETIME CSyncManBase::GetSyncTime(int side) const
{
    // Any side other than the database is answered by the remote storage.
    return side == syncside::kDatabase ? databaseStorage->GetSyncTime() : googleStorage->GetSyncTime();
}

void CSyncManBase::SetSyncTime(int side, const FILETIME& mark)
{
    if (side == syncside::kDatabase)
        databaseStorage->SetSyncTime(mark);
    else
        googleStorage->SetSyncTime(mark);
}

void CSyncManBase::SetError(HRESULT code, const CString& text)
{
    // A notice is only logged; it neither replaces the stored error nor affects the result of Run.
    if (code == QRVN_E_SYNC_NOTICE) {
        SYNC_LOG_LINE(ErrorCodeText(code) + u" " + text, 0);
        return;
    }
    // Only one error is kept, so when another arrives the stored one is logged together with it
    // before being replaced. An earlier error without text is replaced without these lines.
    if (!lastErrorText.IsEmpty()) {
        SYNC_LOG_LINE(ErrorCodeText(lastError) + u" " + lastErrorText, 3);
        SYNC_LOG_LINE(ErrorCodeText(code) + u" " + text, 3);
    }
    lastError = code;
    lastErrorText = text;
}

void CSyncManBase::GetRemoteSyncToken(std::u16string& token) const { googleStorage->GetSyncToken(token); }
void CSyncManBase::GetRemoteSecondaryToken(std::u16string& token) const { googleStorage->GetSecondaryToken(token); }
void CSyncManBase::SetRemoteSyncToken(const std::u16string& token) { googleStorage->SetSyncToken(token); }
void CSyncManBase::SetRemoteSecondaryToken(const std::u16string& token) { googleStorage->SetSecondaryToken(token); }

// With merge set, the item data is dealt with first, then the synchronization fields are copied.
// The stored synchronization data is marked for writing only if a compared field differed or the
// remote record names a source.
void CSyncManBase::CopyRemoteState(CSyncObj& local, CSyncObj& remote, int merge)
{
    if (merge) {
        if (local.item) {
            const HRESULT merged = MergeRecord(local, remote);
            // Results 1 and 3 leave the remote action as it is; any other result, 0 and failures
            // included, marks the remote side for an update.
            if (merged != 1 && merged != 3)
                local.remoteAction = syncstate::kUpdate;
        } else {
            // The item moves over to the local record, and clearing the remote pointer keeps the
            // two records from sharing it.
            local.item = remote.item;
            remote.item = nullptr;
        }
    }
    bool differed = false;
    auto take = [&differed](auto& mine, const auto& theirs) {
        if (!(mine == theirs)) {
            mine = theirs;
            differed = true;
        }
    };
    if (ManTicks(local.remoteChangeTime) != ManTicks(remote.remoteChangeTime)) {
        local.remoteChangeTime = remote.remoteChangeTime;
        differed = true;
    }
    // The stamp is copied without counting as a difference, so a new stamp alone does not cause a
    // write.
    local.stamp = remote.stamp;
    take(local.etag, remote.etag);
    // Compared before take copies the id, since afterwards the two are equal and the index would
    // keep the old key.
    const bool idChanged = local.id != remote.id;
    take(local.id, remote.id);
    if (idChanged)
        ReindexRecord(local, true);
    take(local.flags, remote.flags);
    take(local.notesChecksum, remote.notesChecksum);
    if (local.kind == 4)
        take(local.photoUrl, remote.photoUrl);
    if (local.kind == 3) {
        take(local.sequence, remote.sequence);
        take(local.colorId, remote.colorId);
    }
    // A source that is not empty forces the write even when nothing differed; an empty one leaves
    // the local source untouched.
    if (!remote.source.IsEmpty())
        local.source = remote.source;
    else if (!differed)
        return;
    // A pending deletion of the synchronization data must not be turned back into an update.
    if (local.syncDataAction != syncstate::kDelete)
        local.syncDataAction = syncstate::kUpdate;
}

HRESULT CSyncManBase::RunRecordPass(CDbDataBase* db, CDbTransaction* tr, const CString& user, int forKind)
{
    if (direction == syncman::kToGoogle)
        return SYNC_LOG_ERROR(QRVN_E_NOT_IMPLEMENTED, CString());
    // The list is walked in place, so a handler called here must not append to or clear
    // remoteRecords. The first result other than 0 ends the pass, and the records behind it are
    // not handled.
    for (CSyncObj* record : remoteRecords) {
        const HRESULT hr = direction == syncman::kFromGoogle ? ResyncRecordOneWay(db, tr, user, forKind, *record)
                                                             : ResyncRecord(db, tr, user, forKind, *record);
        if (hr != 0)
            return SYNC_LOG_ERROR(hr, CString());
    }
    return 0;
}

// ---- The session ----

HRESULT CSyncManBase::CheckStop(HRESULT code, int sourceLine)
{
    // The step passed as the argument has already run when the stop is tested, so a stop also
    // replaces that step's own error. The caller's line number makes the log point at the step
    // rather than here.
    if (!IsSyncStopRequested())
        return code;
    return SyncLogError(QRVN_E_SYNC_STOPPED, CString(), __FILE__, sourceLine);
}

CString CSyncManBase::ServiceName() const
{
    // Without a remote storage the name is formed for the Google provider.
    return GetSyncServiceName(kind, googleStorage ? googleStorage->providerType : syncside::kProviderGoogle);
}

void CSyncManBase::WriteFrame(const CString& middle)
{
    SYNC_LOG_LINE(BannerRule(), 0);
    SYNC_LOG_LINE(ServiceName() + middle, 0);
    SYNC_LOG_LINE(BannerRule(), 0);
}

HRESULT CSyncManBase::RunSession()
{
    HRESULT hr = 0;
    try {
        hr = Run();
    } catch (const std::bad_alloc&) {
        // Only running out of memory is turned into a code here; other exceptions pass on to the
        // caller.
        return SYNC_LOG_ERROR(syncman::kOutOfMemory, CString());
    }
    // These codes are ordinary ways for a session to end without work, so they are returned
    // without an error entry.
    if (hr == QRVN_E_NOTHING_TO_SYNC || hr == QRVN_E_SYNC_DISABLED || hr == QRVN_E_SYNC_SKIPPED)
        return hr;
    return SYNC_LOG_ERROR(hr, CString());
}

HRESULT CSyncManBase::Run()
{
    // Both storages get their way back to this manager before the first call into them.
    databaseStorage->owner = this;
    googleStorage->owner = this;
    int connectInBeginSession = 1;
    int checkPending = 1;

    // This early check comes before the start frame, so a run with nothing to do ends without
    // writing one. Any other failure of the check is not final: checkPending stays 1 and the
    // question is put again once the session is open.
    if (fullRun == 0) {
        if (const HRESULT hr = databaseStorage->PrepareFolder(); hr != 0)
            return SYNC_LOG_ERROR(hr, CString());
        connectInBeginSession = 0;
        const HRESULT checked = CheckForChanges(kind);
        if (checked == QRVN_E_NOTHING_TO_SYNC || checked == QRVN_E_SYNC_DISABLED)
            return checked;
        if (checked == 0)
            checkPending = 0;
    }

    CDbManagerSync* manager = databaseStorage->GetDbManager();
    CString started;
    started.Format(u" synchronization started [F:%d]", manager ? manager->GetCurrentFolder() : 0);
    SYNC_LOG_LINE(u" ", 0);
    WriteFrame(started);

    if (HRESULT hr = CheckStop(BeginSession(connectInBeginSession), __LINE__); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (HRESULT hr = CheckStop(LoadSyncInfo(kind), __LINE__); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (HRESULT hr = CheckStop(PrepareKind(kind), __LINE__); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());

    if (checkPending) {
        const HRESULT checked = CheckForChanges(kind);
        if (checked == QRVN_E_SYNC_DISABLED) {
            WriteFrame(u" synchronization disabled");
            return checked;
        }
        if (checked == QRVN_E_NOTHING_TO_SYNC) {
            CSyncCounters local(this, kind);
            CSyncCounters remote(this, kind);
            LogSessionSummary(local, remote);
            // A failure to save here is only logged; the session still ends as having nothing to
            // synchronize. The flag passed is true only when a full synchronization is required
            // and the session did not succeed.
            if (fullRun)
                SYNC_LOG_ERROR(databaseStorage->UpdateSyncInfo(fullSyncRequired && !sessionSucceeded), CString());
            WriteFrame(u" synchronization complete " + COleDateTime::GetCurrentTime().Format(u"%c"));
            return checked;
        }
        if (checked != 0)
            return SYNC_LOG_ERROR(checked, CString());
    }

    if (HRESULT hr = CheckStop(PrepareRemoteStorage(), __LINE__); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (HRESULT hr = CheckStop(SyncKindExtras(), __LINE__); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());

    CSyncCounters local(this, kind);
    CSyncCounters remote(this, kind);
    // A kind other than 3, 4 or 6 keeps this code and ends the session below.
    HRESULT synced = QRVN_E_NOT_IMPLEMENTED;
    if (kind == 3)
        synced = SyncEvents(local, remote);
    else if (kind == 4)
        synced = SyncContacts(local, remote);
    else if (kind == 6)
        synced = SyncTasks(local, remote);
    // A harmless code other than 0, such as 1, still gets its summary, but the next test ends the
    // session with it all the same.
    if (syncman::IsBenign(synced))
        LogSessionSummary(local, remote);
    if (synced != 0)
        return SYNC_LOG_ERROR(synced, CString());

    // Records that were not sent or failed do not stop the session: the code is kept for the end,
    // so the account data is still saved. When both counts are set, the failed code replaces the
    // unsent one.
    if (remote.unsent != 0) {
        lastError = QRVN_E_GOOGLE_UNSENT;
        SYNC_LOG_ERROR(lastError, CString());
    }
    if (remote.failed != 0) {
        lastError = QRVN_E_GOOGLE_FAILED;
        SYNC_LOG_ERROR(lastError, CString());
    }

    if (HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;
    if (HRESULT hr = CheckStop(SaveAccountData(kind), __LINE__); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (HRESULT hr = CheckStop(EndSession(), __LINE__); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());

    // Reached only after saving and ending succeeded. A harmless error still gets the closing
    // frame and is returned after it; any other skips the frame.
    if (lastError != 0) {
        SYNC_LOG_ERROR(lastError, lastErrorText);
        if (!syncman::IsBenign(lastError))
            return lastError;
    }
    WriteFrame(u" synchronization complete " + COleDateTime::GetCurrentTime().Format(u"%c"));
    return lastError;
}
