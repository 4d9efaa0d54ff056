/*
 * Compares a local task with its Google counterpart and takes Google's version into the local one.
 * The inherited session and re-read run the work and reach this code through the overrides for
 * comparing, for differing on re-read and for taking Google's version. The session test may trust
 * equal description checksums, while the re-read test compares the texts themselves. When Google
 * reports a recurring task completed, the update may split off the finished occurrence as a record
 * of its own, appended to the local list with actions for both sides.
 */
#include "sync/CSyncManGoogleTasks.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/SyncLog.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr HRESULT kTaskTextUnreadable = HRESULT(0x80070057);
// Half a second in days: dates read back from either side may differ by rounding.
constexpr double kTaskHalfSecond = 5.787037037037037e-6;

// No tolerance here, and a null date never equals a valid one, even when both hold the same
// number.
bool SameTaskDate(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() == b.GetStatus() && a.m_dt == b.m_dt;
}

// Day numbers 45000.0 and 45000.000003 lie about a quarter of a second apart and match here,
// though SameTaskDate tells them apart; a gap of 0.00001, nearly a second, differs in both.
bool NearlySameTaskDate(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() == b.GetStatus() && std::fabs(a.m_dt - b.m_dt) < kTaskHalfSecond;
}

// The cast is unchecked: the record must hold a task, and callers test item for null first.
const CTaskObj& TaskOfRecord(const CSyncObj& record) { return static_cast<const CTaskObj&>(*record.item); }

} // namespace

CSyncManGoogleTasks::CSyncManGoogleTasks(HWND parentWindow, CSyncStorageDatabase* databaseStorage,
                                         CSyncStorageBase* googleStorage, CCategoryMan* categories)
    : CSyncManGoogleItems(parentWindow, databaseStorage, googleStorage, categories, nullptr)
{
    // The record built for a completed occurrence carries the same 6, so the two must change
    // together.
    kind = 6;
}

HRESULT CSyncManGoogleTasks::PrepareKind(int forKind)
{
    if (const HRESULT hr = databaseStorage->ApplyProfileSwitches(forKind); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    return 0;
}

HRESULT CSyncManGoogleTasks::SyncTasks(CSyncCounters& local, CSyncCounters& remote)
{
    return RunItemsSession(local, remote, synctasks::kDisabledRange, u"Cannot synchronize tasks",
                           u"Cannot load tasks from %s...");
}

HRESULT CSyncManGoogleTasks::ResyncTasks(CSyncCounters& local, CSyncCounters& remote)
{
    return RunItemsResync(local, remote, u"Cannot synchronize tasks", u"Cannot load tasks from %s...");
}

// Categories are not compared, so the answer 3 never comes from here; a missing item counts as
// different.
int CSyncManGoogleTasks::CompareTasks(CSyncObj& local, CSyncObj& google)
{
    if (!local.item || !google.item)
        return 0;
    const CTaskObj& mine = TaskOfRecord(local);
    const CTaskObj& theirs = TaskOfRecord(google);
    if (mine.HasStateFlags(itemstate::kDeleted) != theirs.HasStateFlags(itemstate::kDeleted) ||
        mine.HasDueDate() != theirs.HasDueDate() || (mine.HasDueDate() && !SameTaskDate(mine.GetDueDate(), theirs.GetDueDate())) ||
        mine.IsCompleted() != theirs.IsCompleted() || mine.GetStoredName() != theirs.GetStoredName() ||
        mine.GetLocation() != theirs.GetLocation())
        return 0;
    // Equal checksums spare the text conversion, except in a full session, where the texts are
    // always compared. A text that cannot be converted makes the pair different.
    if (sessionFullSync || local.notesChecksum != google.notesChecksum) {
        CString myText, theirText;
        if (!GetNotesPlainText(mine, myText) || !GetNotesPlainText(theirs, theirText)) {
            SYNC_LOG_ERROR(QRVN_E_ITEMS_REFUSED, CString());
            return 0;
        }
        if (myText != theirText)
            return 0;
    }
    return syncman::kItemsEqual;
}

bool CSyncManGoogleTasks::TasksDiffer(const CTaskObj& mine, const CTaskObj& theirs)
{
    if (mine.HasDueDate() != theirs.HasDueDate())
        return true;
    // Start dates count only when both tasks have a due date. Two tasks without one go straight on
    // to completion, name and location.
    if (mine.HasDueDate() &&
        (!NearlySameTaskDate(mine.GetDueDate(), theirs.GetDueDate()) || mine.HasTaskStartDate() != theirs.HasTaskStartDate() ||
         (mine.HasTaskStartDate() && !SameTaskDate(mine.GetTaskStartDate(), theirs.GetTaskStartDate()))))
        return true;
    if (mine.IsCompleted() != theirs.IsCompleted() || mine.GetStoredName() != theirs.GetStoredName() ||
        mine.GetLocation() != theirs.GetLocation())
        return true;
    CString myText, theirText;
    // Unlike in CompareTasks, a text that cannot be converted is logged and counts as empty, so it
    // equals an empty description on the other side.
    if (!GetNotesPlainText(mine, myText)) {
        myText.Empty();
        SYNC_LOG_ERROR(kTaskTextUnreadable, CString());
    }
    if (!GetNotesPlainText(theirs, theirText)) {
        theirText.Empty();
        SYNC_LOG_ERROR(kTaskTextUnreadable, CString());
    }
    return myText != theirText;
}

bool CSyncManGoogleTasks::DiffersOnResync(CSyncObj& local, CSyncObj& google)
{
    // A missing item counts as differing; UpdateLocalTask then returns 1 without changing
    // anything.
    if (!local.item || !google.item)
        return true;
    return TasksDiffer(TaskOfRecord(local), TaskOfRecord(google));
}

// Answers 0 when the occurrence could not be completed and 1 otherwise, with seriesMoved telling
// whether the series went on. The caller needs that flag, because only a series that has not moved
// takes Google's dates and completion.
HRESULT CSyncManGoogleTasks::CompleteLocalOccurrence(CSyncObj& local, const CTaskObj& google, bool& seriesMoved)
{
    seriesMoved = false;
    auto& series = static_cast<CTaskObj&>(*local.item);
    // Read before the split and put back after it: a series with uid 40 is 40 again afterwards,
    // while the completed occurrence gets uid 0 and an empty guid as a new task.
    const int uid = series.GetUid();
    const CString guid = series.GetGuid();
    auto completed = std::make_unique<CTaskObj>();
    const COleDateTime due = series.HasDueDate() ? series.GetDueDate() : series.GetStartOrDueDate();
    const int answer = series.CompleteOccurrence(*completed, due, COleDateTime::GetCurrentTime());
    if (answer == taskcompletion::kFailed) {
        SYNC_LOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, local.id);
        return 0;
    }
    if (answer != taskcompletion::kSplit)
        return 1; // the series ended here: the task itself is the completed one
    // The series keeps the item and its binding with Google; the completed occurrence is a new task.
    series.SetUid(uid);
    series.SetGuid(guid);
    completed->SetUid(0);
    completed->SetGuid(CString());
    completed->MarkCompleted(google.IsCompleted() ? google.GetCompletedDate() : COleDateTime::GetCurrentTime());
    CSyncObj* record = nullptr;
    try {
        record = new CSyncObj(6, 0, CString(), completed.get());
    } catch (const std::bad_alloc&) {
        return SYNC_LOG_ERROR(syncman::kOutOfMemory, CString());
    }
    // The record owns the task from here on. Releasing only after the allocation succeeded lets
    // the unique_ptr free the task when new throws.
    completed.release();
    record->stateFlags |= syncstate::kHandled;
    record->localState = syncstate::kNew;
    record->localAction = syncstate::kAdd;
    record->remoteAction = syncstate::kAdd;
    AppendLocalRecord(record);
    seriesMoved = true;
    return 1;
}

HRESULT CSyncManGoogleTasks::UpdateLocalTask(CSyncObj& local, CSyncObj& google)
{
    if (!local.item || !google.item)
        return 1;
    auto& task = static_cast<CTaskObj&>(*local.item);
    const CTaskObj& theirs = TaskOfRecord(google);
    bool seriesMoved = false;
    // Google has no recurrence: a recurring task it reports completed completes one occurrence here.
    if (task.IsRecurring() && !task.HasStateFlags(itemstate::kTaskRecurrenceException) && theirs.IsCompleted() &&
        !task.IsCompleted()) {
        const HRESULT completed = CompleteLocalOccurrence(local, theirs, seriesMoved);
        if (completed != 1)
            return completed;
    }
    if (seriesMoved) {
        // The moved series keeps its own dates and stays open; Google learns its next due date.
        local.remoteAction = syncstate::kUpdate;
    } else {
        // Also reached when a recurring series has just ended, which then takes Google's due and
        // completion dates like a plain task.
        if (theirs.HasDueDate())
            task.SetDueDate(theirs.GetDueDate());
        else
            task.ClearDates();
        task.ClearStartDate();
        if (theirs.IsCompleted()) {
            // An already completed task is cleared first, then marked again with Google's
            // completion date.
            task.ClearCompleted();
            task.MarkCompleted(theirs.GetCompletedDate());
        } else if (task.IsCompleted()) {
            task.ClearCompleted();
        }
    }
    // Name, location, description and categories are taken for a moved series too; only dates and
    // completion are held back.
    task.SetName(theirs.GetStoredName());
    task.SetLocation(theirs.GetLocation());
    if (sessionFullSync || local.notesChecksum != google.notesChecksum) {
        CString myText, theirText;
        if (!GetNotesPlainText(task, myText)) {
            myText.Empty();
            SYNC_LOG_ERROR(kTaskTextUnreadable, CString());
        }
        if (!GetNotesPlainText(theirs, theirText)) {
            theirText.Empty();
            SYNC_LOG_ERROR(kTaskTextUnreadable, CString());
        }
        // The plain texts decide, so a difference in formatting alone leaves the local description
        // and its checksum as they are.
        if (myText != theirText) {
            task.SetNotesRtf(theirs.GetNotesRtf());
            task.SetNotesText(theirs.GetNotesText(), theirs.GetNotesText().GetLength());
            local.notesChecksum = google.notesChecksum;
        }
    }
    task.GetCategories().Std() = theirs.GetCategories().Std();
    // A folder uid of 0 on Google's side leaves the task in its present folder.
    if (theirs.GetFolderUid() != 0)
        task.SetFolderUid(theirs.GetFolderUid());
    return 1;
}
