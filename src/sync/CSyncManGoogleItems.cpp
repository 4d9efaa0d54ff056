/*
 * Reconciles one kind of record between the local database and Google. A session reads Google's
 * records first, then the database's, and pairs them by id. Each decided pair gets a local, a
 * remote and a sync-data action, and what stays unpaired is bound by content, taken in or sent as
 * new. The actions are carried out on Google first and on the database last. The handled flag in
 * stateFlags ties the passes together: a record that carries it is skipped by the later ones.
 */
#include "sync/CSyncManGoogleItems.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "richtext/RichTextConversion.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogle.h"
#include "sync/CSyncStorageGoogleRecordSave.h"
#include "sync/SupportSync.h"
#include "sync/SyncDiagnosticMode.h"
#include "sync/SyncLog.h"

#include <new>

namespace {

// Tests for equality only, so a mark that differs counts as a change whether it is earlier or
// later.
bool SameItemsMark(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The format must contain one string placeholder, because the value goes through a variadic call
// that does not check types.
CString FormatItemsText(const char16_t* format, const CString& value)
{
    CString text;
    text.Format(format, value.GetString());
    return text;
}

} // namespace

// Rich text takes precedence: the plain notes are used only when the RTF is empty. If the RTF
// cannot be converted the result is false and text keeps its earlier content, so callers must
// check the result before using it.
bool GetNotesPlainText(const CBaseObj& item, CString& text)
{
    if (item.GetNotesRtf().IsEmpty()) {
        text = item.GetNotesText();
        return true;
    }
    CStringA plain;
    if (!RtfToPlainText(item.GetNotesRtf().GetString(), plain, true))
        return false;
    text = CString(platform::Utf8ToUtf16(plain.GetString()).c_str());
    return true;
}

// A planned delete is never weakened to an update. Any other planned action is overwritten, so a
// caller that wants kAdd has to set it after this call, as BindRestRecords does.
void CSyncManGoogleItems::PlanSyncDataUpdate(CSyncObj& record)
{
    if (record.syncDataAction != syncstate::kDelete)
        record.syncDataAction = syncstate::kUpdate;
}

HRESULT CSyncManGoogleItems::AddRecord(CSyncObj* record)
{
    AppendRemoteRecord(record);
    return 0;
}

HRESULT CSyncManGoogleItems::LoadSyncInfo(int forKind)
{
    // The tokens are handed to the Google side only after the base load has succeeded; on failure
    // neither is set here.
    if (const HRESULT hr = CSyncManGoogle::LoadSyncInfo(forKind); hr != 0)
        return hr;
    // Without its stored token the Google side could only ever load everything, and a full load takes
    // every item missing from Google's answer for deleted there.
    SetRemoteSyncToken(folderSyncToken.GetString());
    SetRemoteSecondaryToken(folderEtag.GetString());
    return 0;
}

// Takes the tokens back from the Google side before the base class runs, so the folder fields
// already hold the new values when the database changes are applied. One buffer serves both
// tokens, so the first must be copied out before the second is fetched.
HRESULT CSyncManGoogleItems::ApplyDatabaseChanges(CSyncCounters& counters)
{
    std::u16string token;
    GetRemoteSyncToken(token);
    folderSyncToken = CString(token.c_str());
    GetRemoteSecondaryToken(token);
    folderEtag = CString(token.c_str());
    return CSyncManBase::ApplyDatabaseChanges(counters);
}

// The save counters are added even when the save failed, so a partly completed save still shows
// what went through. Restored items count as updatedOther and skipped ones as warnings.
// RunItemsResync later reads these totals to decide whether a second read is needed.
HRESULT CSyncManGoogleItems::ApplyGoogleChanges(CSyncCounters& counters)
{
    const HRESULT hr = CSyncManGoogle::ApplyGoogleChanges(counters);
    if (const auto* google = dynamic_cast<const CSyncStorageGoogleRecordSave*>(googleStorage)) {
        const GoogleSaveCounters& saved = google->saveCounters;
        counters.added += saved.added;
        counters.updated += saved.updated;
        counters.deleted += saved.deleted;
        counters.updatedOther += saved.restored;
        counters.warnings += saved.skipped;
        counters.failed += saved.failed;
    }
    return hr;
}

int CSyncManGoogleItems::CompareItems(CSyncObj& local, CSyncObj& google)
{
    // With an item missing on either side there is nothing to compare. The 0 returned falls under
    // the "below 1" test in SyncRecordTwoWay, which sends the local change as it is.
    if (!local.item || !google.item)
        return 0;
    return CompareContent(local, google);
}

bool CSyncManGoogleItems::DiffersOnResync(CSyncObj& local, CSyncObj& google)
{
    return CompareItems(local, google) != syncman::kItemsEqual;
}

// An item that is gone gets an extra log line with its code, but the code is still returned, so
// callers treat it like any other load failure.
HRESULT CSyncManGoogleItems::LoadLocalItem(CDbDataBase* db, CDbTransaction* tr, const CString& user, CSyncObj& record)
{
    const HRESULT hr = databaseStorage->LoadRecordItem(db, tr, user, kind, record);
    if (hr == QRVN_E_ITEM_GONE)
        SYNC_LOG_LINE(CString(FormatHex32(uint32_t(hr)).c_str()), 2);
    return hr;
}

// Decides one local record that has an id. The order of the tests sets the priority: a deletion on
// Google beats everything local, a local deletion beats a change on Google, and only then do
// change marks and content count.
HRESULT CSyncManGoogleItems::SyncRecordTwoWay(CDbDataBase* db, CDbTransaction* tr, const CString& user, int,
                                              CSyncObj& record)
{
    // A record without an id has no Google partner to look up. It stays unhandled so that
    // BindRestRecords can bind it by content or send it as new.
    if (record.id.IsEmpty())
        return 0;
    const bool converting = sessionFullSync && IsConvertingData();
    CSyncObj* google = FindSyncRecordById(record.id);
    // In a partial load, a missing partner only means that Google reported no change. A local
    // deletion or edit is then sent without comparison and an unchanged record needs no action.
    // Any other local state on a record with an id is rejected as invalid data.
    if (!google) {
        if (sessionFullSync) {
            // A full list without the item: it is gone on Google.
            record.localAction = record.localState == syncstate::kDeleted ? syncstate::kNone : syncstate::kDelete;
            record.remoteState = syncstate::kDeleted;
            record.syncDataAction = syncstate::kDelete;
        } else if (record.localState == syncstate::kDeleted) {
            record.remoteAction = syncstate::kDelete;
        } else if (record.localState == syncstate::kChanged) {
            record.remoteAction = syncstate::kUpdate;
        } else if (record.localState != syncstate::kUnchanged) {
            return SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, record.id);
        }
        MarkHandled(record);
        return 0;
    }

    // The Google record and its item take over the local identity before any comparison, merge or
    // copy below works with them.
    google->localUid = record.localUid;
    google->guid = record.guid;
    if (google->item) {
        google->item->SetUid(record.localUid);
        google->item->SetGuid(record.guid);
    }
    // Read before UpdateRecordState is given the record, so that sameMark below compares Google's
    // mark with the one held from before this pass.
    const FILETIME markBefore = record.remoteChangeTime;
    if (UpdateRecordState(&record, google))
        PlanSyncDataUpdate(record);
    const BYTE localState = record.localState;
    // Local edits do not survive a deletion on Google: a record in state kChanged still gets a
    // local delete. If it is already deleted locally, only its sync data remains to be removed.
    if (google->remoteState == syncstate::kDeleted) {
        record.syncDataAction = syncstate::kDelete;
        record.localAction = localState == syncstate::kDeleted ? syncstate::kNone : syncstate::kDelete;
        record.remoteState = syncstate::kDeleted;
        MarkHandled(record);
        MarkHandled(*google);
        return 0;
    }
    // The deletion is sent even if Google's copy has changed since, as the marks are not looked at
    // until further down.
    if (localState == syncstate::kDeleted) {
        record.remoteAction = syncstate::kDelete;
        record.remoteState = google->remoteState;
        MarkHandled(record);
        MarkHandled(*google);
        return 0;
    }
    // The state that came with the Google record is replaced here; from now on only the mark
    // comparison says whether Google changed.
    const bool sameMark = SameItemsMark(markBefore, google->remoteChangeTime);
    google->remoteState = sameMark ? syncstate::kUnchanged : syncstate::kChanged;
    record.remoteState = google->remoteState;
    // -1 means "not compared yet". It cannot be 0, since CompareItems returns 0 as a real result.
    int compared = -1;
    if (sessionFullSync) {
        compared = CompareItems(record, *google);
        // While data is being converted, an equal mark does not prove equal content. If the
        // content matches, only the etag and photo URL are refreshed. If it differs, Google's copy
        // is declared changed, so an unchanged local record is overwritten from it and a changed
        // one is merged.
        if (converting && sameMark) {
            if (compared == syncman::kItemsEqual) {
                record.etag = google->etag;
                record.photoUrl = google->photoUrl;
                record.syncDataAction = syncstate::kUpdate;
                MarkHandled(record);
                MarkHandled(*google);
                return 0;
            }
            google->remoteState = syncstate::kChanged;
            record.remoteState = syncstate::kChanged;
        }
    }
    const BYTE googleState = google->remoteState;
    const bool bothChanged = localState == syncstate::kChanged && googleState == syncstate::kChanged;
    // A full load also checks pairs that both sides call unchanged, so content that has drifted
    // apart under equal marks is still found and merged.
    const bool fullUnchanged =
        sessionFullSync && localState == syncstate::kUnchanged && googleState == syncstate::kUnchanged;
    if (bothChanged || fullUnchanged) {
        if (localState == syncstate::kUnchanged) {
            if (compared < 0)
                compared = CompareItems(record, *google);
        }
        if (localState == syncstate::kUnchanged && compared == syncman::kItemsEqual) {
            if (!SameItemsMark(record.remoteChangeTime, google->remoteChangeTime)) {
                record.remoteChangeTime = google->remoteChangeTime;
                PlanSyncDataUpdate(record);
            }
            record.remoteState = syncstate::kUnknown;
        } else {
            // The merge result picks what is written: 0 sends the record to Google, 1 writes it
            // locally with its sync data, 2 writes both sides, 3 touches the sync data only. Any
            // other value fails before the pair is marked handled.
            switch (MergeRecord(record, *google)) {
            case 0:
                record.remoteAction = syncstate::kUpdate;
                google->remoteState = syncstate::kUnknown;
                break;
            case 1:
                record.localAction = syncstate::kUpdate;
                record.syncDataAction = syncstate::kUpdate;
                break;
            case 2:
                record.localAction = syncstate::kUpdate;
                record.remoteAction = syncstate::kUpdate;
                break;
            case 3:
                record.syncDataAction = syncstate::kUpdate;
                break;
            default:
                return SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, record.id);
            }
        }
    } else if (localState == syncstate::kChanged) {
        if (compared < 0)
            compared = CompareItems(record, *google);
        // Only the local side changed. A result of 0 sends the edit as it is. From 1 upwards
        // Google's state is copied first, and the bit of value 2 then says whether sending is
        // still needed: 1 sends, while 2 and 3 do not.
        if (compared < 1) {
            record.remoteAction = syncstate::kUpdate;
        } else {
            CopyRemoteState(record, *google, 0);
            record.remoteAction = (compared & 2) ? syncstate::kNone : syncstate::kUpdate;
        }
    } else if (googleState == syncstate::kChanged) {
        // Only Google changed, and the local item may not be in memory yet. UpdateRecordState is
        // repeated after loading because its first call ran without the item.
        if (!record.item) {
            if (const HRESULT hr = LoadLocalItem(db, tr, user, record); hr != 0)
                return SYNC_LOG_ERROR(hr, record.id);
            if (UpdateRecordState(&record, google))
                PlanSyncDataUpdate(record);
        }
        CopyRemoteState(record, *google, 1);
        record.localAction = syncstate::kUpdate;
        record.syncDataAction = syncstate::kUpdate;
    }
    // Both are marked even when no action was chosen. An unmarked Google record would be treated
    // by BindRestRecords as new and could be added locally a second time.
    MarkHandled(record);
    MarkHandled(*google);
    return 0;
}

// Decides a Google record against local records after changes have already been sent. An id with
// no local record returns unhandled, which leaves it for BindRestRecords to take in as new.
HRESULT CSyncManGoogleItems::ResyncRecord(CDbDataBase* db, CDbTransaction* tr, const CString& user, int,
                                          CSyncObj& google)
{
    CSyncObj* record = FindRecordById(google.id);
    if (!record)
        return 0;
    // Equal marks settle the matter whatever the content says; the comparison is made only for the
    // log line.
    if (SameItemsMark(record->remoteChangeTime, google.remoteChangeTime)) {
        CString line = google.id;
        if (record->item && google.item) {
            CString answer;
            answer.Format(u" %d", CompareItems(*record, google));
            line += answer;
        }
        SYNC_LOG_LINE(line, 2);
        MarkHandled(google);
        return 0;
    }
    if (google.remoteState != syncstate::kDeleted)
        google.remoteState = syncstate::kChanged;
    record->remoteState = google.remoteState;
    // A deletion on Google is carried out locally even over a local edit, and any action still
    // planned for Google is cancelled.
    if (google.remoteState == syncstate::kDeleted) {
        UpdateRecordState(record, &google);
        record->syncDataAction = syncstate::kDelete;
        record->remoteAction = syncstate::kNone;
        if (record->localState == syncstate::kDeleted) {
            record->localAction = syncstate::kNone;
        } else {
            record->localAction = syncstate::kDelete;
            record->recordFlags[0] = 0;
        }
    } else {
        // The item has to be loaded before the comparison below, since CompareItems cannot judge
        // content with one side missing.
        if (!record->item) {
            if (const HRESULT hr = LoadLocalItem(db, tr, user, *record); hr != 0)
                return SYNC_LOG_ERROR(hr, record->id);
        }
        UpdateRecordState(record, &google);
        if (DiffersOnResync(*record, google)) {
            CopyRemoteState(*record, google, 1);
            record->localAction = syncstate::kUpdate;
            record->syncDataAction = syncstate::kUpdate;
        } else {
            record->remoteChangeTime = google.remoteChangeTime;
        }
    }
    MarkHandled(*record);
    MarkHandled(google);
    return 0;
}

// Deals with what pairing by id left over. Google records are bound to an equal unsent local item
// or taken in as new; then local records without an id are planned as additions on Google. It must
// run after pairing, or paired records would look new. During a resync nothing is bound and
// nothing is planned for Google.
HRESULT CSyncManGoogleItems::BindRestRecords(int forKind)
{
    if (IsSyncStopRequested())
        return SYNC_LOG_ERROR(QRVN_E_SYNC_STOPPED, CString());
    for (size_t i = 0; i < remoteRecords.size(); ++i) {
        CSyncObj& google = *remoteRecords[i];
        if (google.stateFlags & syncstate::kHandled)
            continue;
        // A deletion that reaches this point has no local counterpart to remove.
        if (google.remoteState == syncstate::kDeleted) {
            MarkHandled(google);
            continue;
        }
        google.remoteState = syncstate::kNew;
        if (!resyncRunning) {
            // A local item never sent whose content equals a Google item is bound to it, not duplicated.
            for (CSyncObj* candidate : localRecords) {
                if (!candidate->id.IsEmpty() || candidate->localUid == 0 || (candidate->stateFlags & syncstate::kHandled))
                    continue;
                const int compared = CompareItems(*candidate, google);
                if (!MayBind(compared))
                    continue;
                // This may plan an update, but kAdd set below replaces it, because the binding
                // itself is new.
                if (UpdateRecordState(candidate, &google))
                    PlanSyncDataUpdate(*candidate);
                CopyRemoteState(*candidate, google, 0);
                // The bit of value 2 means that Google needs nothing from the local copy; without
                // it the local version is sent to the item just bound.
                candidate->remoteAction = (compared & 2) ? syncstate::kNone : syncstate::kUpdate;
                candidate->syncDataAction = syncstate::kAdd;
                MarkHandled(*candidate);
                MarkHandled(google);
                if (IsSyncDiagnosticMode())
                    LogRecordOperation(0, u"*BIND*", *candidate, candidate->syncDataAction, __FILE__, __LINE__);
                break;
            }
        }
        if (google.stateFlags & syncstate::kHandled)
            continue;
        CSyncObj* taken = nullptr;
        try {
            google.guid.Empty();
            taken = new CSyncObj(forKind, 0, google.id, google.item);
        } catch (const std::bad_alloc&) {
            return SYNC_LOG_ERROR(syncman::kOutOfMemory, CString());
        }
        // The item now belongs to the new record, and clearing the pointer keeps two records from
        // holding it. If the allocation fails, this line is not reached and the Google record
        // keeps its item.
        google.item = nullptr;
        if (taken->item)
            taken->item->SetGuid(CString());
        CopyRemoteState(*taken, google, 0);
        taken->localState = syncstate::kNew;
        taken->localAction = syncstate::kAdd;
        taken->syncDataAction = syncstate::kAdd;
        OnTakenIn(*taken);
        // Marked before it joins the local list, so the final loop passes over it, and its id
        // keeps later Google records from binding to it.
        MarkHandled(*taken);
        MarkHandled(google);
        AppendLocalRecord(taken);
    }
    // Changes to Google have already been applied when a resync runs, so additions planned now
    // would not be sent in this session.
    if (resyncRunning)
        return 0;
    if (const HRESULT hr = AfterGoogleOnlyRecords(); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    // Only records without an id become additions. One that has an id but was not decided earlier
    // is marked without a new action.
    for (CSyncObj* record : localRecords) {
        if (record->stateFlags & syncstate::kHandled)
            continue;
        if (record->id.IsEmpty())
            record->remoteAction = syncstate::kAdd;
        MarkHandled(*record);
    }
    return 0;
}

// Runs the phases in a fixed order, with a stop check between them. Google is read before the
// database because SyncRecordTwoWay looks for its partner among the Google records. A failed save
// to Google does not end the session: the return value can be 0 while sessionSucceeded is 0.
HRESULT CSyncManGoogleItems::RunItemsSession(CSyncCounters& local, CSyncCounters& remote, int disabledRange,
                                             const char16_t* cannotSync, const char16_t* cannotLoad)
{
    ClearRecords();
    sessionFullSync = GetKindFullLoad(kind);
    LogSessionHeader(kind);
    if (rangeMode == disabledRange)
        return 0;
    if (sessionFullSync)
        SYNC_LOG_LINE(u"Loading sync info: (FULL SYNC)", 0);
    else
        SYNC_LOG_LINE(u"Loading sync info: " + FileTimeToIsoText(GetSyncTime(syncside::kDatabase)) + u" " +
                          FileTimeToIsoText(GetSyncTime(syncside::kRemote)),
                      0);
    if (HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    const CString googleName = ServiceName();
    const CString loading = FormatItemsText(u"Loading data from %s...", googleName);
    ShowProgressText(loading);
    SYNC_LOG_LINE(loading, 0);
    if (const HRESULT hr = ReadModifiedGoogleRecords(kind); hr != 0) {
        // A notice is passed up unchanged, without being recorded as an error.
        if (hr == QRVN_E_SYNC_NOTICE)
            return hr;
        const CString text = FormatItemsText(u"Cannot load data from %s...", googleName);
        SetError(hr, text);
        return SYNC_LOG_ERROR(hr, text);
    }
    CString loaded;
    loaded.Format(u"Loaded data from %s: %d", googleName.GetString(), int(remoteRecords.size()));
    SYNC_LOG_LINE(loaded, 0);
    if (HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    const CString databaseName = GetDatabaseServiceName(kind);
    const CString loadingDb = FormatItemsText(u"Loading data from %s...", databaseName);
    ShowProgressText(loadingDb);
    SYNC_LOG_LINE(loadingDb, 0);
    // Loads the bound partners first, so that a record changed only on Google can be found by id
    // in the loop below.
    if (const HRESULT hr = databaseStorage->ReadBoundPartners(kind); hr != 0)
        return SYNC_LOG_ERROR(hr, FormatItemsText(u"Cannot load data from %s...", databaseName));
    if (const HRESULT hr = ReadModifiedDatabaseRecords(kind); hr != 0)
        return SYNC_LOG_ERROR(hr, FormatItemsText(u"Cannot load data from %s...", databaseName));
    // Partners the enumeration did not report (unchanged locally) are decided against Google now.
    for (CSyncObj* google : std::vector<CSyncObj*>(remoteRecords)) {
        if (google->stateFlags & syncstate::kHandled)
            continue;
        CSyncObj* partner = FindRecordById(google->id);
        if (!partner || (partner->stateFlags & syncstate::kHandled))
            continue;
        // Runs outside a transaction with a null database and an empty user; these reach
        // LoadLocalItem when the local item still has to be loaded.
        if (const HRESULT hr = SyncRecordTwoWay(nullptr, nullptr, CString(), kind, *partner); hr != 0)
            return SYNC_LOG_ERROR(hr, FormatItemsText(u"Cannot load data from %s...", databaseName));
    }
    loaded.Format(u"Loaded data from %s: %d", databaseName.GetString(), int(localRecords.size()));
    SYNC_LOG_LINE(loaded, 0);
    if (HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    SYNC_LOG_LINE(u"Synchronizing RDI...", 0);
    if (const HRESULT hr = BindRestRecords(kind); hr != 0)
        return SYNC_LOG_ERROR(hr, cannotSync);
    if (HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    SYNC_LOG_LINE(u"Saving client items ...", 0);
    HRESULT googleFailure = ApplyGoogleChanges(remote);
    if (googleFailure != 0) {
        const CString text = FormatItemsText(u"Cannot send all changes to %s", googleName);
        SYNC_LOG_ERROR(googleFailure, text);
        // The session goes on so that what Google took is bound locally; the session's result keeps the
        // failure, which would otherwise end as a success when the save stopped before counting it.
        SetError(googleFailure, text);
        sessionSucceeded = 0;
    } else {
        remote.reserved[0] = 1;
        if (fullRun) {
            // BindRestRecords reads this flag, so it is set just for the second round and reset
            // whether or not that round succeeds.
            resyncRunning = 1;
            googleFailure = RunItemsResync(local, remote, cannotSync, cannotLoad);
            resyncRunning = 0;
            if (googleFailure != 0) {
                SYNC_LOG_ERROR(googleFailure, CString());
                sessionSucceeded = 0;
            }
        }
    }
    if (HRESULT hr = CheckStop(0, __LINE__); hr != 0)
        return hr;

    SYNC_LOG_LINE(u"Saving server items ...", 0);
    // Comes last so that the tokens it takes over are those left by the latest Google read,
    // including the one made by a resync.
    if (const HRESULT hr = ApplyDatabaseChanges(local); hr != 0)
        return SYNC_LOG_ERROR(hr, FormatItemsText(u"Cannot send all changes to %s", databaseName));
    // googleFailure holds the result of the save or, after a good save, of the resync, so the flag
    // is 1 only if both went through.
    local.reserved[0] = googleFailure == 0 ? 1 : 0;
    return 0;
}

// Reads Google a second time after a successful save and brings the differences into the local
// records, which ApplyDatabaseChanges writes afterwards.
HRESULT CSyncManGoogleItems::RunItemsResync(CSyncCounters&, CSyncCounters& remote, const char16_t* cannotSync,
                                            const char16_t* cannotLoad)
{
    // Failures and warnings do not count here: with 3 failed and nothing added, updated, restored
    // or deleted, there is no second read.
    if (remote.added == 0 && remote.updated == 0 && remote.updatedOther == 0 && remote.deleted == 0)
        return 0;
    int changed = 0;
    if (const HRESULT hr = googleStorage->LoadRecords(kind, changed); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (!changed)
        return 0;
    // These actions belong to the save that has just finished and must not linger into the second
    // pass.
    for (CSyncObj* record : localRecords)
        record->remoteAction = syncstate::kNone;
    ClearRemoteRecords();
    // The second read is not a full list. With the flag still set, SyncRecordTwoWay would take
    // every record missing from it for deleted on Google.
    sessionFullSync = 0;
    conflictPolicy = syncman::kGoogleWins;
    if (const HRESULT hr = ReadModifiedGoogleRecords(kind); hr != 0) {
        if (hr == QRVN_E_SYNC_NOTICE)
            return hr;
        const CString text = FormatItemsText(cannotLoad, ServiceName());
        SetError(hr, text);
        return SYNC_LOG_ERROR(hr, text);
    }
    CDbManagerSync* manager = databaseStorage->GetDbManager();
    // The callback returns nothing, so the result of the pass is carried out through this
    // variable. It is checked before the transaction's own result because it names the more
    // specific failure.
    HRESULT pass = 0;
    const HRESULT hr = RunDbTransaction(
        manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { pass = RunRecordPass(manager->GetSyncDb(), &tr, manager->GetSyncUserName(), kind); },
        __FILE__, __LINE__);
    if (pass != 0)
        return SYNC_LOG_ERROR(pass, cannotSync);
    if (hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (const HRESULT bound = BindRestRecords(kind); bound != 0)
        return SYNC_LOG_ERROR(bound, cannotSync);
    // The time mark moves forward only after every step above has succeeded; an earlier return
    // leaves it where it was.
    if (auto* google = dynamic_cast<CSyncStorageGoogle*>(googleStorage))
        google->SetSyncTime(google->nextTimeMark);
    return 0;
}
