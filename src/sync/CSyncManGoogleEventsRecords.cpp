// The per-record decisions of the event session: a changed local event against its Google partner
// (two ways, or one way from a calendar the account may only read), a Google change met again after
// sending, and the events that exist on one side only.
#include "sync/CSyncManGoogleEvents.h"

#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "items/CEventObj.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SyncDiagnosticMode.h"
#include "sync/SyncLog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

namespace {

uint64_t RecordTicks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

bool SameMark(const FILETIME& a, const FILETIME& b) { return RecordTicks(a) == RecordTicks(b); }

bool IsRecurringEvent(const CSyncObj& record)
{
    const CEventObj* event = record.item ? record.item->AsEvent() : nullptr;
    return event && event->IsRecurring();
}

bool IsSoftCode(HRESULT code) { return code == 1 || syncman::IsBenign(code); }

// Whole seconds of a start: content binding looks at the neighbouring seconds too, as starts within
// half a second are the same.
int64_t StartSecond(const CEventObj& event) { return int64_t(std::floor(double(event.GetStart()) * 86400.0 + 0.5)); }

// What two events that bind by content share for certain: the start second and the trimmed name.
using ContentKey = std::pair<int64_t, std::u16string>;

// The second is a separate argument so that BindRestRecords can ask for the neighbouring seconds
// too. The name is trimmed by the same rule as in the content test, so two names that test equal
// also get equal keys.
ContentKey KeyOf(const CEventObj& event, int64_t second)
{
    return {second, CSyncManGoogleEvents::TrimEventText(event.GetStoredName()).GetString()};
}

} // namespace

CEventObj* CSyncManGoogleEvents::EventOf(const CSyncObj& record)
{
    return record.item ? record.item->AsEvent() : nullptr;
}

// An update must not weaken a deletion that is already planned.
void CSyncManGoogleEvents::PlanUpdate(BYTE& action)
{
    if (action != syncstate::kDelete)
        action = syncstate::kUpdate;
}

// Asks for the series to be sent with its occurrences. The hint that the series is unchanged
// contradicts that and is cleared. Single events take no hints.
void CSyncManGoogleEvents::HintWholeSeries(CSyncObj& record)
{
    if (!IsRecurringEvent(record))
        return;
    record.recordFlags[0] |= syncevents::kHintPartialSave | syncevents::kHintAllOccurrences;
    record.recordFlags[0] &= ~syncevents::kHintSeriesUnchanged;
}

// Loads the local event when a decision needs its content; one already loaded is kept. The
// caller's transaction is used when both db and tr are given, otherwise a read transaction of its
// own is opened. An event that is gone gets a plain log line and its code goes back to the caller.
HRESULT CSyncManGoogleEvents::LoadItemIfMissing(CDbDataBase* db, CDbTransaction* tr, const CString& user,
                                                CSyncObj& record)
{
    if (record.item)
        return 0;
    HRESULT hr = 0;
    if (db && tr) {
        hr = databaseStorage->LoadRecordItem(db, tr, user, 3, record);
    } else {
        CDbManagerSync* manager = databaseStorage->GetDbManager();
        const HRESULT run = RunDbTransaction(
            manager->GetConnection(), TransactionMode::ReadNoWait,
            [&](CDbTransaction& own) {
                hr = databaseStorage->LoadRecordItem(manager->GetSyncDb(), &own, user, 3, record);
            },
            __FILE__, __LINE__);
        // An error of the load itself takes precedence; the transaction's result counts when the
        // load reported none.
        if (hr == 0)
            hr = run;
    }
    if (hr == QRVN_E_ITEM_GONE) {
        SYNC_LOG_LINE(CString(u"The local event is gone: ") + record.guid, 2);
        return hr;
    }
    return SYNC_LOG_ERROR(hr, CString());
}

// Reads the record from Google again in place. The caller passes its own line and log level, so a
// failure is logged as if at the call and with the weight it has there.
HRESULT CSyncManGoogleEvents::ReloadPartial(CSyncObj& remote, int level, int sourceLine)
{
    int status = 0;
    const HRESULT hr = googleStorage->ReloadRecord(remote, 1, status);
    if (hr != 0) {
        CString text;
        text.Format(u"%#010x %d %s %s", unsigned(hr), status, remote.guid.GetString(), remote.id.GetString());
        SyncLogLine(text, level, __FILE__, sourceLine);
    }
    return hr;
}

// Fetches the entire event before it is taken over. Callers go on with CopyRemoteState if the
// result is 0 and finished is false; an error or a true finished ends their work on the record.
// finished means that the event turned out to be deleted, with the actions planned and both
// records marked here.
HRESULT CSyncManGoogleEvents::ReloadBeforeBinding(CSyncObj& local, CSyncObj& remote, bool& finished)
{
    finished = false;
    const HRESULT reloaded = ReloadPartial(remote, 2, __LINE__);
    if (reloaded == QRVN_E_GOOGLE_NOT_FOUND) {
        // Bound with what was read; the local event is not written from it.
        local.localAction = syncstate::kNone;
        return 0;
    }
    if (reloaded != 0)
        return reloaded;
    if (remote.remoteState == syncstate::kDeleted) {
        LogReadRecord(2, u"READ", remote, remote.remoteState, __FILE__, __LINE__);
        local.localAction = syncstate::kDelete;
        local.remoteAction = syncstate::kNone;
        MarkHandled(local);
        MarkHandled(remote);
        finished = true;
    }
    return 0;
}

// ---- A changed local event against Google ----

HRESULT CSyncManGoogleEvents::SyncRecordTwoWay(CDbDataBase* db, CDbTransaction* tr, const CString& user, int,
                                               CSyncObj& record)
{
    // Checked before anything is touched, so a stop leaves the record as it was.
    if (IsSyncStopRequested())
        return SYNC_LOG_ERROR(QRVN_E_SYNC_STOPPED, CString());
    CSyncObj& local = record;
    // An event without a Google id is not bound yet. It stays unhandled and is left to
    // BindRestRecords.
    if (local.id.IsEmpty())
        return 0;
    const bool full = CSyncManBase::IsFullSyncRequired();
    const BYTE localState = local.localState;
    CSyncObj* found = FindSyncRecordById(local.id);
    if (found && !found->item && found->remoteState != syncstate::kDeleted) {
        // Listed by Google but unreadable: the local copy and its binding stay as they are.
        MarkHandled(local);
        MarkHandled(*found);
        return 0;
    }

    if (found) {
        CSyncObj& remote = *found;
        // Google's record takes on the local identity, so that what is later taken from it still
        // belongs to the same local event.
        remote.localUid = local.localUid;
        remote.guid = local.guid;
        if (remote.item) {
            remote.item->SetUid(local.localUid);
            remote.item->SetGuid(local.guid);
        }
        // Saved first, because UpdateRecordState overwrites the stored mark with Google's, and the
        // test for a change below needs the old one.
        const FILETIME keptMark = local.remoteChangeTime;
        if (UpdateRecordState(&local, &remote))
            PlanUpdate(local.syncDataAction);
        BYTE state = syncstate::kDeleted;
        if (remote.remoteState != syncstate::kDeleted) {
            state = syncstate::kChanged;
            // Google counts as unchanged when the event was read whole, its change time equals the
            // stored one and its reminder checksum matches too, so a reminder change shows even
            // under an equal change time. A partial record counts as changed.
            if (!IsPartial(remote) && SameMark(keptMark, remote.remoteChangeTime) && EventOf(remote))
                state = ReminderChecksum(*EventOf(remote)) == local.partChecksums[2] ? syncstate::kUnchanged
                                                                                     : syncstate::kChanged;
        }
        local.remoteState = state;

        if (localState == syncstate::kDeleted) {
            if (state == syncstate::kDeleted) {
                // Gone on both sides: the binding stays, marked, so neither side is asked again.
                local.flags |= syncstate::kDeletedOnGoogle;
                local.localAction = syncstate::kNone;
                local.remoteAction = syncstate::kNone;
                local.syncDataAction = syncstate::kUpdate;
            } else if (!(local.flags & syncstate::kDeletedOnGoogle)) {
                // Deleted here and still present on Google: the deletion is sent, unless the
                // record is already marked as deleted there.
                local.remoteAction = syncstate::kDelete;
            }
        } else if (state == syncstate::kDeleted) {
            // The mark shows that this deletion was met before. With no local event loaded there
            // is nothing to send, and the record is done.
            if (local.flags & syncstate::kDeletedOnGoogle) {
                SYNC_LOG_ERROR(1, local.id);
                if (!local.item) {
                    local.remoteAction = syncstate::kNone;
                    MarkHandled(local);
                    MarkHandled(remote);
                    return 0;
                }
            } else if (!local.item) {
                // Without a loaded event there is no local version that could bring it back, so
                // the local event and its binding both go.
                local.recordFlags[0] = 0;
                local.localAction = syncstate::kDelete;
                local.remoteAction = syncstate::kNone;
                local.syncDataAction = syncstate::kDelete;
                MarkHandled(local);
                MarkHandled(remote);
                return 0;
            }
            local.recordFlags[0] = 0;
            if (localState == syncstate::kChanged) {
                // Changed here while deleted there: the local version brings the event back.
                local.flags |= syncstate::kDeletedOnGoogle;
                local.remoteAction = syncstate::kUpdate;
                local.syncDataAction = syncstate::kUpdate;
            } else {
                // Not changed here, so the deletion on Google is followed.
                local.localAction = syncstate::kDelete;
                local.remoteAction = syncstate::kNone;
                local.syncDataAction = syncstate::kDelete;
            }
        } else {
            // Set in a full sync once both versions have been weighed; it lets the exception dates
            // of the two series be reconciled further down.
            int withDates = 0;
            // Either both sides changed, or a full sync checks a pair that both sides call
            // unchanged. Both cases need the local content, which is loaded here.
            if ((localState == syncstate::kChanged && state == syncstate::kChanged) ||
                (full && localState == syncstate::kUnchanged && state == syncstate::kUnchanged)) {
                if (const HRESULT hr = LoadItemIfMissing(db, tr, user, local); hr != 0)
                    return hr;
                // Equal content needs no write to either event; at most the stored change time is
                // brought up to date.
                if (localState == syncstate::kUnchanged && CompareItems(local, remote) == syncman::kItemsEqual) {
                    if (!SameMark(local.remoteChangeTime, remote.remoteChangeTime)) {
                        local.remoteChangeTime = remote.remoteChangeTime;
                        PlanUpdate(local.syncDataAction);
                    }
                    local.remoteState = syncstate::kUnknown;
                } else {
                    withDates = full ? 1 : 0;
                    switch (MergeRecord(local, remote)) {
                    case 0:
                        // The local event goes out as a whole, so the hint that its series is
                        // unchanged must not limit what is sent.
                        local.recordFlags[0] &= ~syncevents::kHintSeriesUnchanged;
                        if (IsRecurringEvent(local))
                            local.recordFlags[0] |= syncevents::kHintPartialSave | syncevents::kHintAllOccurrences;
                        local.remoteAction = syncstate::kUpdate;
                        local.syncDataAction = syncstate::kUpdate;
                        remote.remoteState = syncstate::kUnknown;
                        break;
                    case 1:
                        local.localAction = syncstate::kUpdate;
                        local.syncDataAction = syncstate::kUpdate;
                        break;
                    case 2:
                        local.localAction = syncstate::kUpdate;
                        local.remoteAction = syncstate::kUpdate;
                        local.syncDataAction = syncstate::kUpdate;
                        break;
                    case 3:
                        local.syncDataAction = syncstate::kUpdate;
                        break;
                    default:
                        return SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, local.id);
                    }
                }
            } else if (localState == syncstate::kChanged) {
                local.syncDataAction = syncstate::kUpdate;
                const int compared = CompareItems(local, remote);
                // A result of 0 covers both a real difference and a partial record, which
                // CompareItems cannot judge. Either way the local version is sent.
                if (compared < 1) {
                    local.remoteAction = syncstate::kUpdate;
                    if (kindStateFlags[1] && IsRecurringEvent(local))
                        local.recordFlags[0] |= syncevents::kHintAllOccurrences;
                } else {
                    // The content is already the same on Google, so its state is taken over, and a
                    // send is needed just for reminders or exceptions that differ.
                    CopyRemoteState(local, remote, 0);
                    local.remoteAction = (compared & syncevents::kSameReminders) ? syncstate::kNone : syncstate::kUpdate;
                    if (!(compared & syncevents::kSameExceptions)) {
                        local.remoteAction = syncstate::kUpdate;
                        // The local exceptions are sent, and Google's later ones are merged in
                        // here. An answer of 0 means the merge was refused and gives no reason to
                        // save the local event.
                        if (EventOf(local) && EventOf(remote) &&
                            MergeExceptions(*EventOf(local), *EventOf(remote), true, false) >= 1)
                            local.localAction = syncstate::kUpdate;
                    }
                }
                withDates = full ? 1 : 0;
            } else {
                if (state != syncstate::kChanged) {
                    MarkHandled(local);
                    MarkHandled(remote);
                    return 0;
                }
                // Changed on Google only.
                if (const HRESULT hr = LoadItemIfMissing(db, tr, user, local); hr != 0)
                    return hr;
                // Called a second time on purpose: the first call does nothing while the local
                // record has no item, and the item may have been loaded just above.
                if (UpdateRecordState(&local, &remote))
                    PlanUpdate(local.syncDataAction);
                bool bind = true;
                if (IsPartial(remote)) {
                    // The local event has no change of its own, so Google's exceptions are copied
                    // without the time test. If the merge is refused, the series is read whole and
                    // bound below.
                    const int merged = EventOf(local) && EventOf(remote)
                                           ? MergeExceptions(*EventOf(local), *EventOf(remote), false, false)
                                           : 0;
                    if (merged != 0) {
                        bind = false;
                    } else {
                        bool finished = false;
                        if (const HRESULT hr = ReloadBeforeBinding(local, remote, finished); hr != 0 || finished)
                            return hr;
                    }
                }
                if (bind)
                    CopyRemoteState(local, remote, 1);
            }
            if (withDates && IsRecurringEvent(local) && EventOf(remote) && EventOf(remote)->IsRecurring()) {
                // A positive answer means that dates were merged, so both sides are written. The
                // hint tells that the series itself did not change, unless its occurrences are all
                // to be sent anyway.
                if (googleStorage->MergeExceptionDates(*local.item, *remote.item) > 0) {
                    local.localAction = syncstate::kUpdate;
                    local.remoteAction = syncstate::kUpdate;
                    local.syncDataAction = syncstate::kUpdate;
                    if (!(local.recordFlags[0] & syncevents::kHintAllOccurrences))
                        local.recordFlags[0] |= syncevents::kHintSeriesUnchanged;
                }
                if (kindStateFlags[1] &&
                    EventOf(local)->GetExceptionCount() != EventOf(remote)->GetExceptionCount()) {
                    local.recordFlags[0] |= syncevents::kHintAllOccurrences;
                    local.remoteAction = syncstate::kUpdate;
                    local.syncDataAction = syncstate::kUpdate;
                }
            }
            if (local.remoteState == syncstate::kChanged && state == syncstate::kChanged) {
                local.localAction = syncstate::kUpdate;
                local.syncDataAction = syncstate::kUpdate;
            }
            // The event lives here but is marked as deleted on Google, so it is sent whole to
            // bring it back, even if nothing above asked for a write.
            if (local.flags & syncstate::kDeletedOnGoogle) {
                if (local.remoteAction == syncstate::kNone)
                    local.remoteAction = syncstate::kUpdate;
                HintWholeSeries(local);
            }
        }
        MarkHandled(local);
        MarkHandled(remote);
        return 0;
    }

    // Google did not report the event.
    if (full) {
        // A full sync lists the events anew, so one that is not reported is taken as deleted on
        // Google. In an ordinary sync the absence just means that nothing changed there.
        CString text(u"NO GOOGLE RECORD ");
        text += local.guid + u" " + local.id;
        SYNC_LOG_LINE(text, 0);
        local.flags &= ~syncstate::kDeletedOnGoogle;
        local.remoteState = syncstate::kDeleted;
    }
    if (localState == syncstate::kDeleted) {
        // In a full sync the event is gone on both sides and the binding is what is left to
        // remove. Otherwise the deletion is sent, or, if the record is marked as deleted on Google
        // and has no local event (uid 0), the binding is removed.
        if (full)
            local.syncDataAction = syncstate::kDelete;
        else if (!(local.flags & syncstate::kDeletedOnGoogle))
            local.remoteAction = syncstate::kDelete;
        else if (local.localUid == 0)
            local.syncDataAction = syncstate::kDelete;
    } else if (local.remoteAction == syncstate::kDelete) {
        if (full)
            local.syncDataAction = syncstate::kDelete;
    } else if (localState == syncstate::kChanged) {
        if (!full) {
            // Unchanged on Google, so not listed: the local change goes there.
            local.remoteAction = syncstate::kUpdate;
            local.syncDataAction = syncstate::kUpdate;
        } else if (kindStateFlags[0]) {
            CString text;
            text.Format(u"ADD AS NEW %d %s %s", local.localUid, local.guid.GetString(), local.id.GetString());
            SYNC_LOG_LINE(text, 0);
            // The old Google id is of no more use, so the event starts over as a new one: the id
            // is cleared and the record reindexed, the values read from Google are reset, and a
            // series goes out with its occurrences.
            local.id = CString();
            ReindexRecord(local, true);
            local.flags = 0;
            local.sequence = 0;
            local.colorId = 0;
            local.remoteState = syncstate::kDeleted;
            local.remoteAction = syncstate::kAdd;
            local.syncDataAction = syncstate::kAdd;
            HintWholeSeries(local);
        } else {
            // With this flag clear, the loss on Google outweighs the local change, and the local
            // event goes.
            local.localAction = syncstate::kDelete;
            local.syncDataAction = syncstate::kDelete;
        }
        if (direction != syncman::kToGoogle && (local.flags & syncstate::kDeletedOnGoogle) &&
            local.remoteAction == syncstate::kNone) {
            local.remoteAction = syncstate::kUpdate;
            local.syncDataAction = syncstate::kUpdate;
            HintWholeSeries(local);
        }
    } else if (localState == syncstate::kUnchanged) {
        // Unchanged here and missing from a full sync: the event is deleted here as well. When
        // syncing just to Google the local event stays.
        if (full && direction != syncman::kToGoogle) {
            local.localAction = syncstate::kDelete;
            local.syncDataAction = syncstate::kDelete;
        }
    } else {
        return SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, local.id);
    }
    MarkHandled(local);
    return 0;
}

// ---- A calendar the account may only read ----

HRESULT CSyncManGoogleEvents::SyncRecordOneWayFromGoogle(CDbDataBase* db, CDbTransaction* tr, const CString& user,
                                                         int, CSyncObj& local)
{
    if (IsSyncStopRequested())
        return SYNC_LOG_ERROR(QRVN_E_SYNC_STOPPED, CString());
    if (local.id.IsEmpty())
        return 0;
    const bool full = CSyncManBase::IsFullSyncRequired();
    CSyncObj* found = FindSyncRecordById(local.id);
    if (!found) {
        // In a full sync the absence means deletion, and the local event follows even if it was
        // changed here. In an ordinary sync it means no change.
        if (full) {
            CString text(u"NO GOOGLE RECORD ");
            text += local.guid + u" " + local.id;
            SYNC_LOG_LINE(text, 0);
            local.flags &= ~syncstate::kDeletedOnGoogle;
            local.localAction = syncstate::kDelete;
            local.remoteState = syncstate::kDeleted;
            local.syncDataAction = syncstate::kDelete;
        }
        MarkHandled(local);
        return 0;
    }
    CSyncObj& remote = *found;
    if (!remote.item && remote.remoteState != syncstate::kDeleted) {
        MarkHandled(local);
        MarkHandled(remote);
        return 0;
    }
    remote.localUid = local.localUid;
    remote.guid = local.guid;
    if (remote.item) {
        remote.item->SetUid(local.localUid);
        remote.item->SetGuid(local.guid);
    }
    const FILETIME keptMark = local.remoteChangeTime;
    // UpdateRecordState needs a local event, so for a record that is not loaded yet the call is
    // made up for after the loading below.
    if (local.item && UpdateRecordState(&local, &remote))
        local.syncDataAction = syncstate::kUpdate;
    BYTE state = syncstate::kDeleted;
    if (remote.remoteState != syncstate::kDeleted)
        state = IsPartial(remote) || !SameMark(keptMark, remote.remoteChangeTime) ? syncstate::kChanged
                                                                                  : syncstate::kUnchanged;
    local.remoteState = state;

    // A deletion on Google also overrides a local change, since no local version may be sent to
    // bring the event back.
    if (state == syncstate::kDeleted) {
        local.localAction = syncstate::kDelete;
        local.syncDataAction = syncstate::kDelete;
    } else if (state == syncstate::kChanged || (full && local.localState == syncstate::kUnchanged)) {
        if (!local.item) {
            if (const HRESULT hr = LoadItemIfMissing(db, tr, user, local); hr != 0)
                return hr;
            if (UpdateRecordState(&local, &remote))
                local.syncDataAction = syncstate::kUpdate;
        }
        if (IsPartial(remote)) {
            const int merged = MergeExceptions(*EventOf(local), *EventOf(remote), true, false);
            if (merged == 0) {
                // The merge was refused, for example because of a date off the local pattern, so
                // the entire series is read and taken instead.
                const HRESULT reloaded = ReloadPartial(remote, 2, __LINE__);
                // Not found is taken as deleted, and the local copy goes. ReloadBeforeBinding, in
                // contrast, lets its callers go on with what was read before.
                if (reloaded == QRVN_E_GOOGLE_NOT_FOUND) {
                    MarkHandled(local);
                    MarkHandled(remote);
                    local.localAction = syncstate::kDelete;
                    local.syncDataAction = syncstate::kDelete;
                    SYNC_LOG_LINE(local.id, 2);
                    return 0;
                }
                if (reloaded != 0)
                    return SYNC_LOG_ERROR(reloaded, remote.id);
                if (remote.remoteState == syncstate::kDeleted) {
                    LogReadRecord(2, u"READ", remote, remote.remoteState, __FILE__, __LINE__);
                    MarkHandled(local);
                    local.localAction = syncstate::kDelete;
                    local.remoteAction = syncstate::kNone;
                    local.syncDataAction = syncstate::kDelete;
                    return 0;
                }
                CopyRemoteState(local, remote, 1);
            }
            local.localAction = syncstate::kUpdate;
            local.syncDataAction = syncstate::kUpdate;
        } else if (CompareItems(local, remote) != syncman::kItemsEqual) {
            // Anything short of full equality is settled in Google's favour, as local differences
            // cannot be sent to this calendar.
            CopyRemoteState(local, remote, 1);
            local.localAction = syncstate::kUpdate;
            local.syncDataAction = syncstate::kUpdate;
        } else if (!SameMark(local.remoteChangeTime, remote.remoteChangeTime)) {
            // The same content under a new mark: storing the mark keeps the event from being taken
            // as changed next time.
            local.remoteChangeTime = remote.remoteChangeTime;
            local.syncDataAction = syncstate::kUpdate;
        }
    }
    // Nothing ever goes to a calendar the account may only read.
    local.remoteAction = syncstate::kNone;
    MarkHandled(local);
    MarkHandled(remote);
    return 0;
}

// ---- The re-read after sending ----

HRESULT CSyncManGoogleEvents::ResyncRecord(CDbDataBase* db, CDbTransaction* tr, const CString& user, int,
                                           CSyncObj& remote)
{
    // Here the argument is Google's record and the local partner is looked up, the reverse of the
    // two methods above. Without a partner the record stays unhandled, and BindRestRecords can
    // pick it up.
    CSyncObj* found = FindRecordById(remote.id);
    if (!found)
        return 0;
    CSyncObj& local = *found;
    if (!remote.item && remote.remoteState != syncstate::kDeleted) {
        MarkHandled(remote);
        return 0;
    }
    const FILETIME keptMark = local.remoteChangeTime;
    const bool deleted = remote.remoteState == syncstate::kDeleted;
    BYTE state = deleted ? syncstate::kDeleted : syncstate::kChanged;
    // A partial record skips the comparison of marks below and so counts as changed.
    if (IsPartial(remote)) {
        remote.localUid = local.localUid;
        remote.guid = local.guid;
        if (remote.item) {
            remote.item->SetUid(local.localUid);
            remote.item->SetGuid(local.guid);
        }
    } else if (SameMark(keptMark, remote.remoteChangeTime)) {
        // Our own write read back: nothing new.
        CString text(u"RESYNC SAME ");
        if (EventOf(local) && EventOf(remote)) {
            CString answer;
            // The comparison is made for the log line alone and decides nothing.
            answer.Format(u"%d ", CompareEvents(local, remote));
            text += answer;
        }
        SYNC_LOG_LINE(text + remote.id, 2);
        MarkHandled(remote);
        UpdateRecordState(&local, &remote);
        return 0;
    }
    local.remoteState = state;

    if (state == syncstate::kDeleted) {
        UpdateRecordState(&local, &remote);
        // Deleted on both sides: nothing is left to delete here, and the binding goes. A record
        // already marked as deleted on Google keeps its local event; otherwise the local event is
        // deleted with its binding.
        if (local.localState == syncstate::kDeleted) {
            local.localAction = syncstate::kNone;
            local.syncDataAction = syncstate::kDelete;
        } else if (local.flags & syncstate::kDeletedOnGoogle) {
            local.localAction = syncstate::kNone;
            local.remoteAction = syncstate::kNone;
        } else {
            local.localAction = syncstate::kDelete;
            local.recordFlags[0] = 0;
            local.remoteAction = syncstate::kNone;
            local.syncDataAction = syncstate::kDelete;
        }
    } else {
        // Loaded before UpdateRecordState, which does nothing for a record without an event.
        if (const HRESULT hr = LoadItemIfMissing(db, tr, user, local); hr != 0)
            return hr;
        UpdateRecordState(&local, &remote);
        const CEventObj* mine = EventOf(local);
        const CEventObj* theirs = EventOf(remote);
        // A missing event counts as different. A partial record has just its listed dates to
        // compare, while a complete one is compared with its series, texts and exceptions.
        const int differs = !mine || !theirs ? 1
                            : IsPartial(remote) ? ExceptionListsDiffer(*mine, *theirs)
                                                : EventsDiffer(*mine, *theirs);
        if (differs) {
            if (IsPartial(remote)) {
                // No time test here: what Google reports after the sending is taken as the later
                // version.
                const int merged = MergeExceptions(*EventOf(local), *EventOf(remote), false, false);
                if (merged == 0) {
                    bool finished = false;
                    if (const HRESULT hr = ReloadBeforeBinding(local, remote, finished); hr != 0 || finished)
                        return hr;
                    CopyRemoteState(local, remote, 1);
                }
            } else {
                CopyRemoteState(local, remote, 1);
            }
            local.localAction = syncstate::kUpdate;
            local.syncDataAction = syncstate::kUpdate;
        } else if (!IsPartial(remote)) {
            // The same content: just the stored mark moves on, so that the next sync sees no
            // change. A partial record leaves the mark as it is.
            local.remoteChangeTime = remote.remoteChangeTime;
            PlanUpdate(local.syncDataAction);
        }
    }
    MarkHandled(local);
    MarkHandled(remote);
    return 0;
}

// ---- Events on one side only ----

HRESULT CSyncManGoogleEvents::BindRestRecords(int)
{
    if (IsSyncStopRequested())
        return SYNC_LOG_ERROR(QRVN_E_SYNC_STOPPED, CString());
    // During the re-read after sending, content binding and the closing pass over the local list
    // are left out; new events of Google's can still be added.
    const bool resyncRunning = (passFlags & 1) != 0;
    CDbManagerSync* manager = databaseStorage->GetDbManager();
    const CString user = manager ? manager->GetSyncUserName() : CString();

    // The unbound local events by start second and name, in list order: the candidates of content
    // binding, so that each Google event is compared with its few look-alikes only.
    std::map<ContentKey, std::vector<size_t>> unboundByStart;
    // The index is built when the first Google event needs it, so a run without new Google events
    // does not pay for it.
    bool indexed = false;
    auto indexUnbound = [&]() {
        indexed = true;
        for (size_t i = 0; i < localRecords.size(); ++i) {
            // Candidates are local events that exist, have no Google id and are not deleted or
            // about to be. Their positions in the list are stored, which stay right while new
            // records are appended behind them.
            const CSyncObj& local = *localRecords[i];
            if (local.id.IsEmpty() && local.localUid != 0 && local.localAction != syncstate::kDelete &&
                local.localState != syncstate::kDeleted && EventOf(local))
                unboundByStart[KeyOf(*EventOf(local), StartSecond(*EventOf(local)))].push_back(i);
        }
    };

    for (size_t g = 0; g < remoteRecords.size(); ++g) {
        CSyncObj& remote = *remoteRecords[g];
        if (remote.stateFlags & syncstate::kHandled)
            continue;
        if (remote.remoteState == syncstate::kDeleted || (!remote.item && !IsPartial(remote))) {
            MarkHandled(remote);
            continue;
        }
        remote.remoteState = syncstate::kNew;
        if (bindByContent && !resyncRunning && EventOf(remote) && !IsPartial(remote)) {
            if (!indexed)
                indexUnbound();
            const int64_t second = StartSecond(*EventOf(remote));
            std::vector<size_t> candidates;
            // Starts in neighbouring seconds can still be the same: 10:00:00.4 rounds to second 0
            // and 10:00:00.6 to second 1, yet they are 0.2 seconds apart, less than the half
            // second the content test allows.
            for (int64_t key = second - 1; key <= second + 1; ++key) {
                const auto bucket = unboundByStart.find(KeyOf(*EventOf(remote), key));
                if (bucket != unboundByStart.end())
                    candidates.insert(candidates.end(), bucket->second.begin(), bucket->second.end());
            }
            // The buckets were joined by second; sorting brings back the list order, so among
            // equal look-alikes the first local event is bound.
            std::sort(candidates.begin(), candidates.end());
            for (size_t index : candidates) {
                CSyncObj& local = *localRecords[index];
                // A candidate may have been bound to an earlier Google event since the index was
                // built, and it must not be bound twice.
                if (!local.id.IsEmpty() || (local.stateFlags & syncstate::kHandled))
                    continue;
                const int compared = CompareItems(local, remote);
                // A differing core gives 0 and so lacks this bit too, which makes one test cover
                // both core and exceptions. Reminders may differ: the local ones are then sent,
                // unless the sync runs just from Google.
                if (!(compared & syncevents::kSameExceptions))
                    continue;
                if (UpdateRecordState(&local, &remote))
                    PlanUpdate(local.syncDataAction);
                CopyRemoteState(local, remote, 0);
                local.remoteAction = ((compared & syncevents::kSameReminders) || direction == syncman::kFromGoogle)
                                         ? syncstate::kNone
                                         : syncstate::kUpdate;
                // The event already exists on both sides; what is added is the binding.
                local.syncDataAction = syncstate::kAdd;
                MarkHandled(remote);
                MarkHandled(local);
                if (IsSyncDiagnosticMode())
                    LogRecordOperation(0, u"*BIND*", local, local.syncDataAction, __FILE__, __LINE__);
                break;
            }
        }
        if (remote.stateFlags & syncstate::kHandled)
            continue;
        if (direction == syncman::kToGoogle) {
            MarkHandled(remote);
            continue;
        }
        if (IsPartial(remote)) {
            // A partial record without a local partner is not enough to make an event from, so the
            // entire series is read first.
            const HRESULT reloaded = ReloadPartial(remote, 3, __LINE__);
            if (reloaded == 0 && remote.remoteState == syncstate::kDeleted) {
                LogReadRecord(2, u"READ", remote, remote.remoteState, __FILE__, __LINE__);
                MarkHandled(remote);
                continue;
            }
            // Not found and harmless codes skip this one event and the pass goes on; another error
            // ends it.
            if (reloaded == QRVN_E_GOOGLE_NOT_FOUND || IsSoftCode(reloaded)) {
                if (reloaded != 0) {
                    LogReadRecord(2, u"READ", remote, remote.remoteState, __FILE__, __LINE__);
                    MarkHandled(remote);
                    SYNC_LOG_LINE(CString(u"Skipped ") + remote.id, 2);
                    continue;
                }
            } else {
                return SYNC_LOG_ERROR(reloaded, remote.id);
            }
        }
        if (!remote.item) {
            MarkHandled(remote);
            continue;
        }
        // A new event of Google's becomes a new local event.
        remote.guid = CString();
        CSyncObj* added = nullptr;
        try {
            added = new CSyncObj(3, 0, remote.id, remote.item);
        } catch (const std::bad_alloc&) {
            return SYNC_LOG_ERROR(syncman::kOutOfMemory, CString());
        }
        // The new record has taken over the item. The pointer is cleared after the construction
        // succeeded, so a failed allocation leaves the item with Google's record, and afterwards
        // the two records do not share it.
        remote.item = nullptr;
        CBaseObj& item = *added->item;
        // The item is to be saved as a new event, so it must not carry an identity from elsewhere.
        item.SetUid(0);
        item.SetGuid(CString());
        item.SetCurrentUser(user);
        if (item.GetUsers().GetSize() == 0)
            item.AddUser(user);
        AppendLocalRecord(added);
        CopyRemoteState(*added, remote, 0);
        added->localAction = syncstate::kAdd;
        added->syncDataAction = syncstate::kAdd;
        MarkHandled(remote);
        MarkHandled(*added);
    }
    if (resyncRunning)
        return 0;
    for (CSyncObj* record : localRecords) {
        if (record->stateFlags & syncstate::kHandled)
            continue;
        // When syncing just from Google, events that exist here alone stay unsent. Otherwise an
        // event without a Google id is added there, and a series is sent with its occurrences.
        if (direction == syncman::kFromGoogle) {
            MarkHandled(*record);
        } else if (record->id.IsEmpty()) {
            record->remoteAction = syncstate::kAdd;
            if (IsRecurringEvent(*record))
                record->recordFlags[0] |= syncevents::kHintAllOccurrences;
            MarkHandled(*record);
        }
    }
    return 0;
}
