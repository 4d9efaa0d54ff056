// Undo and redo of item changes: one step of the undo or redo list carried out against the database in
// one write transaction, and the Undo and Redo commands around it.

#include "itemman/CItemObjMan.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbStatus.h"
#include "db/LogDbStatus.h"
#include "itemman/IItemManagerHost.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CContactObj.h"
#include "items/CDbTransferItemsParams.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CItemChangeRecord.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "procs/DbItemTransfer.h"
#include "procs/DbScriptsItemSave.h"

#include <memory>

namespace {

// Load flags of the objects an undo or redo stores.
constexpr DWORD kUndoStoring = 0x00010000;      // set while stored, and on the copies handed out
// ClearStoreMarks and RecreateEditItem both look at this flag before they clear the deleted state.
constexpr DWORD kKeepDeletedState = 0x00040000; // a re-created item keeps its deleted state
constexpr DWORD kAttachmentsLoaded = 0x00002000;
constexpr DWORD kSeriesPartsKept = itemload::kCarriesChange;
constexpr DWORD kOccurrenceKept = exceptionchange::kDeletedInChange;

// Whether an entry's failure is the database's refusal of that one item (the item locked, changed or
// removed elsewhere, a procedure's answer, no right to it), which the step counts and goes on from;
// anything else (the engine failing) fails the whole step, which then stores nothing.
bool SameFileTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// RunEditEntry asks this about a caught status: true disables the one entry, false lets the
// exception go on and fail the transaction.
bool IsEntryRefusal(HRESULT code)
{
    return IsProgramCode(code) || code == kDbStatusLockConflict || code == kDbStatusDeadlock ||
           code == kDbStatusNoPrivilege;
}

// A task stored back with both words 0 and "folder only" writes its state and reminder.
constexpr DWORD kTaskFolderOnlyFieldMask = 0xCC0;
constexpr DWORD kTaskFolderOnlyChangeFlags = 0x40;

// The cast keeps the bit pattern of negative codes, so -1 is formatted as 0xFFFFFFFF.
CString UndoHex32(int value) { return CString(FormatHex32(uint32_t(value)).c_str()); }

// kind [GUID] folder identifier, as the undo lines name an item.
CString UndoItemText(const CBaseObj& item)
{
    CString text;
    text.Format(u"%d [%s] %s %s", item.GetKind(), item.GetGuid().GetString(),
                UndoHex32(item.GetFolderUid()).GetString(), UndoHex32(item.GetUid()).GetString());
    return text;
}

void UndoDetailLine(const char16_t* tag, const CBaseObj& item)
{
    // Detail lines are written only when the log flushes each line, whereas UndoWarningLine needs
    // just an open log. The text is built after the test, so a normal run doesn't pay for it.
    const CLogMan* log = GetAppLog();
    if (log->IsOpen() && log->m_flushEachLine != 0)
        GetAppLog()->WriteLine(CString(tag) + u" " + UndoItemText(item), 1, __FILE__, __LINE__);
}

void UndoWarningLine(const CString& text)
{
    if (GetAppLog()->IsOpen())
        GetAppLog()->WriteLine(text, 2, __FILE__, __LINE__);
}

// Sets the value alone and leaves the date's status as it is.
void ZeroUndoDate(COleDateTime& date) { date.m_dt = 0.0; }

// What a re-stored item must not take along: load marks of the copy and the state of a snooze.
void ClearStoreMarks(CBaseObj& item)
{
    if (!item.HasLoadFlags(kKeepDeletedState))
        item.ClearStateFlags(itemstate::kDeleted);
    item.ClearLoadFlags(itemload::kGone | kAttachmentsLoaded);
}

// Runs one entry operation with the item marked as stored by an undo or redo.
template <typename Call>
HRESULT WhileStoring(CBaseObj& item, Call call)
{
    // Remembers whether the mark was already set, so a nested call doesn't take it away from the
    // outer one. Database calls report failures by exception, so the mark is removed on that path
    // too before the exception goes on.
    const bool had = item.HasLoadFlags(kUndoStoring);
    item.SetLoadFlags(kUndoStoring);
    try {
        const HRESULT hr = call();
        if (!had)
            item.ClearLoadFlags(kUndoStoring);
        return hr;
    } catch (...) {
        if (!had)
            item.ClearLoadFlags(kUndoStoring);
        throw;
    }
}

// The list receives a copy, because the kept item stays with its entry and is changed again by
// later undo and redo steps.
void AppendUndoChanged(CItemRefreshList& changed, const CBaseObj& item)
{
    CBaseObj* copy = item.Clone();
    copy->SetLoadFlags(kUndoStoring);
    changed.Add(copy);
}

// The changed items of an edited event: the series itself, or, when only occurrences of it were kept,
// those occurrences.
void AppendEditResult(CItemRefreshList& changed, const CBaseObj& kept, CBaseObj& loaded)
{
    const CEventObj* keptEvent = kept.AsEvent();
    CEventObj* loadedEvent = loaded.AsEvent();
    // Only an event whose kept copy lacks the kSeriesPartsKept mark can be reported by
    // occurrences. Everything else falls through to the whole item at the end.
    if (keptEvent != nullptr && loadedEvent != nullptr && !kept.HasLoadFlags(kSeriesPartsKept)) {
        bool seriesKept = false;
        for (int i = 0; i < keptEvent->GetExceptionCount(); ++i)
            if (const CEventInstance* exception = keptEvent->GetExceptionAt(i))
                seriesKept = seriesKept || exception->HasChangeFlags(kOccurrenceKept);
        // A single exception marked kOccurrenceKept is enough to report the whole series.
        if (!seriesKept) {
            for (int i = 0; i < keptEvent->GetExceptionCount(); ++i) {
                auto occurrence = std::make_unique<CEventObjInstance>();
                // The occurrence is built from the series as just stored; the kept copy supplies
                // only the date that picks it.
                occurrence->InitFromSeries(*loadedEvent, keptEvent->GetExceptionAt(i)->GetInstanceDate());
                occurrence->SetLoadFlags(kUndoStoring);
                changed.Add(occurrence.release());
            }
            return;
        }
    }
    AppendUndoChanged(changed, loaded);
}

// A new empty item of the kept copy's kind, loaded as it is stored now.
std::unique_ptr<CBaseObj> LoadCurrentForUndo(CDbManager& db, CDbTransaction& tr, const CBaseObj& kept)
{
    CNewObjContainer holder(kept.GetKind());
    std::unique_ptr<CBaseObj> fresh(holder.Detach());
    if (!fresh)
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, UndoHex32(kept.GetUid()));
    fresh->SetUid(kept.GetUid());
    fresh->SetCurrentUser(kept.GetCurrentUser());
    CLoadItemParams request;
    // Loads inside the step's own transaction, so it also sees what earlier entries of this step
    // have written but not yet committed.
    db.GetItemForEditIn(tr, *fresh, &request);
    return fresh;
}

} // namespace

// ---- The commands ----

HRESULT CItemObjMan::UndoLastAction(BOOL undo, CItemRefreshList& changed)
{
    // Undo and redo are the same operation with the two lists exchanged. The step is taken off its
    // list before it runs, so the list copies made in UndoRedo don't contain it, and each way out
    // below has to put it somewhere or let it go.
    CEditActionManager& source = undo ? m_undoList : m_redoList;
    CEditActionManager& target = undo ? m_redoList : m_undoList;
    std::unique_ptr<CEditActionSlot> step = source.TakeHead();
    if (!step)
        return QRVN_S_NOTHING_DONE;
    ReleaseRefreshLock hold(this);
    CRefusalCounters counters;
    HRESULT hr = 0;
    // Runs again after a lost connection, as long as RestoreConnection succeeds. The counters
    // start afresh each time, and UndoRedo has already put the step and the lists back.
    for (;;) {
        counters = CRefusalCounters();
        hr = UndoRedo(undo ? 1 : 0, *step, changed, counters);
        if (!IsLostConnectionCode(hr))
            break;
        // Declined: the step has left its list already and goes with its holder.
        if (RestoreConnection(nullptr) == 0)
            return QRVN_E_DB_ERROR_SHOWN;
    }
    if (hr != 0 && hr != QRVN_S_NOTHING_DONE) {
        // Nothing of the step was stored: it stays where it was, to be tried again.
        source.PushSlot(std::move(step));
        return hr;
    }
    m_undoList.RemoveEmptySlots();
    m_redoList.RemoveEmptySlots();
    // Refused entries have been removed from the step by now. If none are left there is nothing to
    // turn round, and the step is dropped.
    if (!step->m_entries.empty()) {
        // An undone copy can't be redone: its step is discarded, and the redo list is emptied with
        // it.
        if (undo && editaction::IsCopy(step->m_type))
            m_redoList.RemoveAll();
        else
            target.PushSlot(std::move(step));
    }
    // A step can succeed as a whole while single entries were refused. The user hears of those
    // here, although hr is still 0.
    if (counters.AnyCounted())
        ReportItemOperationResult(QRVN_E_ITEMS_REFUSED, counters, undo ? itemop::kUndo : itemop::kRedo, FALSE, TRUE,
                                  Host().GetMainWindow());
    return hr;
}

// A new action makes the redo list obsolete, since its steps assume the state before this action.
// A null or empty step changes nothing, so the redo list survives it.
void CItemObjMan::PushEditAction(std::unique_ptr<CEditActionSlot> step)
{
    if (!step || step->m_entries.empty())
        return;
    m_redoList.RemoveAll();
    m_undoList.PushSlot(std::move(step));
}

void CItemObjMan::ClearUndoRedoLists()
{
    m_undoList.RemoveAll();
    m_redoList.RemoveAll();
}

// Removes the item from the steps of both lists, for use when its recorded states no longer match
// what is stored.
void CItemObjMan::ForgetEditHistory(const CString& guid)
{
    m_undoList.RemoveObjectRefs(guid);
    m_redoList.RemoveObjectRefs(guid);
}

// ---- One step ----

HRESULT CItemObjMan::UndoRedo(int direction, CEditActionSlot& step, CItemRefreshList& changed,
                              CRefusalCounters& counters)
{
    if (step.m_entries.empty())
        return QRVN_S_NOTHING_DONE;
    // The database forgets everything of an attempt that lost its connection; so must the step and the
    // lists, or the retry would run from entries already turned round and identifiers that were never
    // committed.
    const CEditActionSlot stepBefore(step);
    const CEditActionManager undoBefore(m_undoList);
    const CEditActionManager redoBefore(m_redoList);
    const CRefusalCounters countersBefore = counters;
    // The caller's list may already hold items. On failure it is cut back to this size, so earlier
    // ones stay.
    const int changedBefore = changed.GetSize();

    HRESULT stepResult = 0;
    HRESULT hr = RunDbTransaction(
        m_db.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { stepResult = RunEditStep(tr, direction, step, changed, counters); }, __FILE__,
        __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
    // A failure of the transaction itself comes first; the step's own result counts only if the
    // transaction went through.
    if (hr == 0)
        hr = stepResult;
    // Everything is put back after any failure, not just a lost connection, because UndoLastAction
    // returns the step to its list to be tried again.
    if (hr != 0) {
        step = stepBefore;
        m_undoList = undoBefore;
        m_redoList = redoBefore;
        counters = countersBefore;
        while (changed.GetSize() > changedBefore)
            changed.RemoveAt(changed.GetSize() - 1);
    }
    return hr;
}

HRESULT CItemObjMan::RunEditStep(CDbTransaction& tr, int direction, CEditActionSlot& step, CItemRefreshList& changed,
                                 CRefusalCounters& counters)
{
    // A move goes to the database as one batch and counts its refusals by cause, so the entries
    // are dropped here without being counted a second time.
    if (step.m_type == editaction::kMoveToFolder) {
        UndoRedoMove(tr, step, changed, counters);
        DropRefusedEntries(step, counters, false);
        return 0;
    }
    for (CEditObjInfo& entry : step.m_entries) {
        if (!entry.m_item)
            continue;
        // Step types that can't be carried out entry by entry are logged, and their entries are
        // left unchanged.
        if (step.m_type == editaction::kRestore || step.m_type < editaction::kCreate ||
            step.m_type > editaction::kPasteMove) {
            GetAppLog()->LogError(step.m_type, CString(), CString(), 3, __FILE__, __LINE__);
            continue;
        }
        RunEditEntry(tr, direction, step.m_type, entry, changed);
    }
    // Refusals have disabled their entries by now; a failure of the engine leaves by exception and
    // doesn't get here.
    DropRefusedEntries(step, counters, true);
    return 0;
}

// Carries out one entry and turns it round, so that the same entry serves the opposite direction
// next time. A refusal sets its code to kDisabled and the step goes on with the next entry.
void CItemObjMan::RunEditEntry(CDbTransaction& tr, int direction, int type, CEditObjInfo& entry,
                               CItemRefreshList& changed)
{
    const bool undo = direction != 0;
    // For a copy step each entry counts as created, whatever code it holds: undo removes the copy.
    const int code = type == editaction::kCopyToFolder ? editcode::kCreated : entry.m_code;
    // Undoing a purge and redoing a creation both have to store the item anew. The opposite two
    // cases remove it for good.
    const bool recreates = (code == editcode::kPurged && undo) || (code == editcode::kCreated && !undo);
    CBaseObj& kept = *entry.m_item;
    // Taken before anything runs, because RecreateEditItem empties the item's GUID and the handler
    // below still needs the old one.
    const CString keptGuid = kept.GetGuid();
    try {
        switch (code) {
        case editcode::kCreated:
        case editcode::kPurged:
            if (recreates) {
                RecreateEditItem(tr, entry, undo ? m_undoList : m_redoList);
            } else {
                WhileStoring(kept, [&] { return UndoRedoDelete(tr, 0, kept, TRUE); });
                kept.SetStateFlags(itemstate::kDeleted);
            }
            AppendUndoChanged(changed, kept);
            break;
        case editcode::kDeleted: {
            // The entry and the item trade folders. With the entry holding folder 7 and the item
            // in folder 3, undo moves the item to 7 and the entry then holds 3.
            const int folderBefore = kept.GetFolderUid();
            const HRESULT hr = WhileStoring(kept, [&] {
                return undo ? UndoRedoRestore(tr, entry.m_folderUid, kept) : UndoRedoDelete(tr, 0, kept, FALSE);
            });
            if (hr != 0) {
                entry.m_code = editcode::kDisabled;
                break;
            }
            entry.m_folderUid = folderBefore;
            AppendUndoChanged(changed, kept);
            break;
        }
        case editcode::kChanged:
        case editcode::kChangedDeleted: {
            // Two copies are needed: loaded is changed and stored, while asLoaded keeps the values
            // this step replaces, which the entry takes over afterwards for the opposite
            // direction.
            const std::unique_ptr<CBaseObj> asLoaded = LoadCurrentForUndo(m_db, tr, kept);
            const std::unique_ptr<CBaseObj> loaded(asLoaded->Clone());
            const FILETIME stampBefore = loaded->GetModified();
            WhileStoring(*loaded, [&] {
                // The order mirrors the original action, which changed the item and then deleted
                // it. Undo therefore restores first and updates second; redo updates first and
                // deletes second.
                if (code == editcode::kChangedDeleted && undo) {
                    // The restore is this step's own write: the kept values still apply to what it left.
                    const FILETIME before = loaded->GetModified();
                    UndoRedoRestore(tr, entry.m_folderUid, *loaded);
                    // Moves the kept stamp along only if it matched before the restore. If
                    // somebody else had stored the item, the stamps stay different and
                    // UndoRedoUpdate refuses.
                    if (SameFileTime(before, kept.GetModified()))
                        kept.SetModified(loaded->GetModified());
                }
                UndoRedoUpdate(tr, entry, *loaded);
                // If the update was refused, the item must not be deleted either.
                if (code == editcode::kChangedDeleted && !undo && entry.m_code != editcode::kDisabled)
                    UndoRedoDelete(tr, 0, *loaded, FALSE);
                return S_OK;
            });
            if (entry.m_code == editcode::kDisabled)
                break;
            entry.UpdateFromItem(*asLoaded);
            // The entry's values apply to the item as this step leaves it; undone, the item is where the
            // older steps left it, and their entries apply to it again.
            kept.SetModified(loaded->GetModified());
            // Say an older step left the stamp T1 and this one T2. Undoing this one stores the
            // item with a new stamp T3, so the older entries that expect T1 are given T3;
            // otherwise the next undo would take the item for changed elsewhere. A redo notes the
            // stamp it found, for the undo that may follow.
            if (undo)
                m_undoList.ReplaceObjectStamp(kept.GetUid(), entry.m_stampBefore, loaded->GetModified());
            else
                entry.m_stampBefore = stampBefore;
            AppendEditResult(changed, kept, *loaded);
            break;
        }
        // Undo deletes the item again and redo restores it. The kept values are applied before
        // either, so the stored item also gets back the fields the entry recorded.
        case editcode::kRestored: {
            const std::unique_ptr<CBaseObj> asLoaded = LoadCurrentForUndo(m_db, tr, kept);
            const std::unique_ptr<CBaseObj> loaded(asLoaded->Clone());
            const int folderBefore = loaded->GetFolderUid();
            loaded->ApplyUpdate(CItemChangeRecord{folderBefore, entry.m_fieldMask, entry.m_changeFlags, &kept});
            WhileStoring(*loaded, [&] {
                const HRESULT hr = undo ? UndoRedoDelete(tr, entry.m_folderUid, *loaded, FALSE)
                                        : UndoRedoRestore(tr, entry.m_folderUid, *loaded);
                // The categories are replaced as a whole: all rows of the item go, then the
                // current ones are inserted. Both calls run in the step's transaction, so no state
                // without categories is committed.
                if (hr == 0 && (entry.m_changeFlags & changemask::kChangeCategories)) {
                    DbExec_D_CATEGORIES(&m_db.GetConnection(), &tr, loaded->GetUid());
                    DbExec_I_CATEGORY(&m_db.GetConnection(), &tr, *loaded, entry.m_fieldMask, entry.m_changeFlags);
                }
                return hr;
            });
            entry.m_folderUid = folderBefore;
            entry.UpdateFromItem(*asLoaded);
            kept.SetModified(loaded->GetModified());
            AppendUndoChanged(changed, *loaded);
            break;
        }
        // An unknown code ends up as a refused entry and is counted by DropRefusedEntries.
        default:
            entry.m_code = editcode::kDisabled;
            break;
        }
    } catch (CDbStatus* status) {
        if (!IsEntryRefusal(status->GetCode()))
            throw;
        // The status is thrown as a pointer, so whoever ends the exception must delete it. When it
        // is thrown on, that falls to the outer handler.
        delete status;
        // The item wasn't created, so steps that refer to its old GUID can't be carried out. The
        // identifier 0 tells DropRefusedEntries that the history is already dealt with.
        if (recreates) {
            m_undoList.RemoveObjectRefs(keptGuid);
            kept.SetUid(0);
        }
        entry.m_code = editcode::kDisabled;
    }
}

void CItemObjMan::RecreateEditItem(CDbTransaction& tr, CEditObjInfo& entry, CEditActionManager& list)
{
    CBaseObj& kept = *entry.m_item;
    const int oldUid = kept.GetUid();
    // Without identifier and GUID the item is stored as a new one. Both are read back from it
    // after the insert.
    kept.SetUid(0);
    kept.SetGuid(CString());
    if (!kept.HasLoadFlags(kKeepDeletedState))
        kept.ClearStateFlags(itemstate::kDeleted);
    const HRESULT hr = WhileStoring(kept, [&] { return UndoRedoInsert(tr, kept); });
    // Thrown rather than returned, so that the handler in RunEditEntry cleans up as for a refusal
    // by the database.
    if (hr != 0)
        QDB_THROW_CODE(hr, UndoHex32(oldUid));
    // The remaining steps of this list still name the old identifier. They are pointed to the new
    // item, or a further undo or redo in the same direction would look for one that no longer
    // exists.
    list.ReplaceObjectId(oldUid, kept.GetUid(), kept.GetGuid(), kept.GetCreated());
}

void CItemObjMan::DropRefusedEntries(CEditActionSlot& step, CRefusalCounters& counters, bool count)
{
    // Runs backwards because erasing moves the later entries forward: with four entries, erasing
    // index 2 moves 3 to 2, and that one has already been looked at.
    for (int i = int(step.m_entries.size()) - 1; i >= 0; --i) {
        CEditObjInfo& entry = step.m_entries[size_t(i)];
        if (entry.m_item && entry.m_code != editcode::kDisabled)
            continue;
        // Each refusal counts as modified elsewhere here, whatever its cause. An entry without an
        // item is removed silently.
        if (entry.m_item && count) {
            ++counters.modifiedElsewhere;
            // An identifier of 0 marks an item whose re-creation failed; its references were
            // already removed in RunEditEntry.
            if (entry.m_item->GetUid() != 0)
                ForgetEditHistory(entry.m_item->GetGuid());
        }
        step.m_entries.erase(step.m_entries.begin() + i);
    }
}

// ---- The entry operations ----

HRESULT CItemObjMan::UndoRedoInsert(CDbTransaction& tr, CBaseObj& item)
{
    ClearStoreMarks(item);
    // Both the reminder time and the occurrence date it belongs to are cleared, so a re-created
    // item doesn't take over the state of a reminder from its former life. UndoRedoUpdate clears
    // the time alone.
    if (CBaseAlarmImpl* alarm = item.GetAlarm()) {
        COleDateTime time = alarm->GetRealReminderTime();
        ZeroUndoDate(time);
        alarm->SetRealReminderTime(time);
        COleDateTime instance = alarm->GetReminderInstanceDate();
        ZeroUndoDate(instance);
        alarm->SetReminderInstanceDate(instance);
    }
    UndoDetailLine(u"EAC", item);
    switch (item.GetKind()) {
    case itemkind::kEvent:
        m_db.StoreEventIn(tr, *item.AsEvent(), COleDateTime(), FALSE, 0, 0);
        return 0;
    case itemkind::kContact:
        m_db.StoreContactIn(tr, *item.AsContact(), 0, 0);
        return 0;
    case itemkind::kNote:
        m_db.StoreNoteIn(tr, *item.AsNote(), 0, 0);
        return 0;
    case itemkind::kTask:
        m_db.StoreTaskIn(tr, *item.AsTask(), 0, 0);
        return 0;
    // The code returned here makes RecreateEditItem throw, so an item of another kind isn't
    // reported as stored.
    default:
        return QLOG_ERROR(QRVN_E_INVALID_DATA, UndoItemText(item));
    }
}

// Applies the entry's kept values to the freshly loaded item and stores it. A refusal shows in
// entry.m_code and not in the result, which is 0 then too, so callers have to look at the code.
HRESULT CItemObjMan::UndoRedoUpdate(CDbTransaction& tr, CEditObjInfo& entry, CBaseObj& item)
{
    const CBaseObj& kept = *entry.m_item;
    // The kept values were taken from the item as the step left it; once somebody else has stored it
    // since, they would overwrite a change the step knows nothing of.
    const bool sameState = SameFileTime(kept.GetModified(), item.GetModified());
    // With different stamps ApplyUpdate isn't called at all, and the loaded item stays as it was
    // read.
    const BOOL applied = sameState && item.ApplyUpdate(CItemChangeRecord{entry.m_folderUid, entry.m_fieldMask,
                                                                         entry.m_changeFlags, &kept});
    if (!applied) {
        UndoWarningLine(UndoHex32(QRVN_E_INVALID_DATA) + u" " + UndoItemText(item));
        entry.m_code = editcode::kDisabled;
        return 0;
    }
    ClearStoreMarks(item);
    if (CBaseAlarmImpl* alarm = item.GetAlarm()) {
        COleDateTime time = alarm->GetRealReminderTime();
        ZeroUndoDate(time);
        alarm->SetRealReminderTime(time);
    }
    UndoDetailLine(u"EAC", item);
    switch (item.GetKind()) {
    case itemkind::kEvent:
        m_db.StoreEventIn(tr, *item.AsEvent(), COleDateTime(), FALSE, entry.m_fieldMask, entry.m_changeFlags);
        return 0;
    case itemkind::kContact:
        m_db.StoreContactIn(tr, *item.AsContact(), entry.m_fieldMask, entry.m_changeFlags);
        return 0;
    case itemkind::kNote:
        m_db.StoreNoteIn(tr, *item.AsNote(), entry.m_fieldMask, entry.m_changeFlags);
        return 0;
    case itemkind::kTask:
        // A task whose recorded change is nothing but the deleted state has no field mask of its
        // own, so the fixed pair of words is stored instead. Any other combination is passed on as
        // recorded.
        if (entry.m_fieldMask == 0 && entry.m_changeFlags == changemask::kChangeDeletedState)
            m_db.StoreTaskIn(tr, *item.AsTask(), kTaskFolderOnlyFieldMask, kTaskFolderOnlyChangeFlags);
        else
            m_db.StoreTaskIn(tr, *item.AsTask(), entry.m_fieldMask, entry.m_changeFlags);
        return 0;
    default:
        return QLOG_ERROR(QRVN_E_INVALID_DATA, UndoItemText(item));
    }
}

// Returns 0 whenever it returns; a refused move leaves as an exception from the database call and
// is handled in RunEditEntry.
HRESULT CItemObjMan::UndoRedoRestore(CDbTransaction& tr, int folderUid, CBaseObj& item)
{
    UndoDetailLine(u"EAR", item);
    m_db.MoveItemToFolderIn(tr, folderUid, item);
    return 0;
}

// The folder matters for contacts and notes alone; events and tasks are moved with folder 0. A
// permanent delete of an event or task also marks the object as gone, which ClearStoreMarks takes
// back if it is stored again.
HRESULT CItemObjMan::UndoRedoDelete(CDbTransaction& tr, int folderUid, CBaseObj& item, BOOL permanent)
{
    UndoDetailLine(u"EAD", item);
    HRESULT hr = 0;
    switch (item.GetKind()) {
    case itemkind::kEvent:
    case itemkind::kTask:
        if (permanent) {
            m_db.RemoveItemIn(tr, item.GetUid(), item.GetKind());
            item.SetLoadFlags(itemload::kGone);
        } else {
            m_db.MoveToDeletedItemsIn(tr, 0, item);
        }
        break;
    case itemkind::kContact:
        m_db.DeleteContactIn(tr, folderUid, *item.AsContact(), permanent);
        break;
    case itemkind::kNote:
        m_db.DeleteNoteIn(tr, folderUid, *item.AsNote(), permanent);
        break;
    default:
        hr = QLOG_ERROR(QRVN_E_INVALID_DATA, UndoItemText(item));
        break;
    }
    // Brings the object in memory in line with the database, since callers hand it on to the
    // windows or keep it in the entry.
    item.SetStateFlags(itemstate::kDeleted);
    item.ClearLoadFlags(kAttachmentsLoaded);
    return hr;
}

// Needs no direction: the entry holds the folder the item is in, the kept item the folder it goes
// to, and the two are exchanged after each move. With 7 in the entry and 3 in the item, the move
// goes from 7 to 3; afterwards they hold 3 and 7, ready for the way back.
void CItemObjMan::UndoRedoMove(CDbTransaction& tr, CEditActionSlot& step, CItemRefreshList& changed,
                               CRefusalCounters& counters)
{
    CDbTransferItemsParams request;
    request.m_copy = 0;
    for (CEditObjInfo& entry : step.m_entries) {
        if (!entry.m_item) {
            entry.m_code = editcode::kDisabled;
            continue;
        }
        tagTRANSFER_ITEM_INFO record;
        // Preset to a failure, so a record the procedure doesn't answer is counted as refused and
        // not taken for moved.
        record.result = E_FAIL;
        record.sourceFolderUid = entry.m_folderUid;
        record.targetFolderUid = entry.m_item->GetFolderUid();
        record.uid = entry.m_item->GetUid();
        record.kind = entry.m_item->GetKind();
        record.modified = entry.m_item->GetModified();
        request.m_items.Add(record);
    }
    if (request.m_items.GetSize() == 0)
        return;
    DbExec_M_ITEM(&m_db.GetConnection(), &tr, &request);
    const CString sessionUser = m_db.GetUserName();
    for (int i = 0; i < request.m_items.GetSize(); ++i) {
        const tagTRANSFER_ITEM_INFO& record = request.m_items[i];
        // Results are matched to entries by identifier and not by position, because entries
        // without an item have no record.
        CEditObjInfo* found = nullptr;
        for (CEditObjInfo& entry : step.m_entries)
            if (entry.m_item && entry.m_item->GetUid() == record.uid)
                found = &entry;
        if (found == nullptr)
            continue;
        CEditObjInfo& entry = *found;
        CBaseObj& kept = *entry.m_item;
        if (record.result == QRVN_E_ITEM_GONE || record.result == QRVN_E_ITEM_DELETED) {
            ++counters.deleted;
            entry.m_code = editcode::kDisabled;
            continue;
        }
        if (record.result == QRVN_E_ITEM_CHANGED_ELSEWHERE) {
            ++counters.modifiedElsewhere;
            entry.m_code = editcode::kDisabled;
            continue;
        }
        // Whatever is neither gone nor changed elsewhere falls into the general count, the preset
        // E_FAIL included.
        if (record.result != 0) {
            ++counters.otherRefusals;
            entry.m_code = editcode::kDisabled;
            continue;
        }
        CNewObjContainer holder(kept.GetKind());
        std::unique_ptr<CBaseObj> moved(holder.Detach());
        if (!moved) {
            entry.m_code = editcode::kDisabled;
            continue;
        }
        moved->SetUid(kept.GetUid());
        moved->SetCurrentUser(kept.GetCurrentUser());
        CLoadItemParams load;
        load.SetFlag(0);
        // The item is read again inside the transaction, because the entry needs the stamp the
        // move has given it and the windows need its present state.
        const HRESULT loaded = m_db.GetItemForEdit(&tr, *moved, &load);
        bool accepted = false;
        if (loaded == QRVN_E_ITEM_GONE) {
            UndoWarningLine(UndoHex32(QRVN_E_ITEM_GONE) + u" " + UndoHex32(kept.GetUid()) + u" " + kept.GetGuid());
        } else if (loaded == QRVN_E_OCCURRENCE_ANSWER) {
            UndoWarningLine(UndoHex32(QRVN_E_OCCURRENCE_ANSWER) + u" " + UndoHex32(kept.GetUid()) + u" " + kept.GetGuid() +
                            u" " + moved->GetUserModified());
            // The item counts as ours if its last change bears the session's user name, compared
            // without regard to case.
            accepted = moved->GetUserModified().CompareNoCase(sessionUser.GetString()) == 0;
        } else if (loaded == 0) {
            accepted = moved->GetUserModified().CompareNoCase(sessionUser.GetString()) == 0;
            if (!accepted) {
                UndoWarningLine(UndoHex32(QRVN_E_ITEM_CHANGED_ELSEWHERE) + u" " + UndoHex32(kept.GetUid()) + u" " +
                                kept.GetGuid() + u" " + moved->GetUserModified());
                // The move is stored all the same: the windows must see where the item is now, while
                // its older steps no longer know its state.
                moved->SetLoadFlags(kUndoStoring);
                changed.Add(moved.release());
                ++counters.modifiedElsewhere;
                ForgetEditHistory(kept.GetGuid());
            }
        }
        // Must stay ahead of the lines below: in the case above, moved has already been released
        // to the list and is null.
        if (!accepted) {
            entry.m_code = editcode::kDisabled;
            continue;
        }
        // The reported copy gets the target folder before the exchange below overwrites it in the
        // kept item.
        moved->SetFolderUid(kept.GetFolderUid());
        const int left = entry.m_folderUid;
        entry.m_folderUid = kept.GetFolderUid();
        kept.SetFolderUid(left);
        // The new stamp goes into the kept item, so that the opposite move is sent with the state
        // this one left.
        kept.SetModified(moved->GetModified());
        moved->SetLoadFlags(kUndoStoring);
        changed.Add(moved.release());
    }
}
