// CDbTaskFamily: the save of one task or of the two an edit produced (insert or
// update, a completed task to be deleted on completion moved on into the deleted items), the insert
// the item-writer interface calls, and the deletes (whole or one occurrence).

#include "dbman/CDbTaskFamily.h"

#include "core/log/ResultCodesProgram.h"
#include "dbman/CDbManager.h"

#include "items/CBaseAlarmImpl.h"
#include "items/CTaskObj.h"
#include "core/dates/DateTimeUtils.h"
#include "items/ItemFlags.h"
#include "core/log/CLogMan.h"
#include "db/LogDbStatus.h"
#include "procs/DbNoteTaskWriters.h"
#include "procs/DbReminderWriters.h"

namespace {

// The fixed words for InsertTask, whose interface brings none.
constexpr DWORD kTaskWriterFieldMask = 0xFF0;
constexpr DWORD kTaskWriterChangeFlags = 0x20F7B;

// A task nobody shares would be invisible to everyone once stored.
void CheckHasUsers(const CTaskObj& task)
{
    // Throws with the task's GUID, so the write that follows the check is not reached.
    if (task.GetUsers().IsEmpty())
        QDB_THROW_CODE(QRVN_E_ITEM_WITHOUT_USERS, task.GetGuid());
}

} // namespace

// Works in the caller's transaction and reports failure only by exception; the result is always 0.
// Neither pointer may be null.
HRESULT CDbTaskFamily::InsertTask(CDbTransaction* tr, CTaskObj* task)
{
    InsertTaskIn(*tr, *task, kTaskWriterFieldMask, kTaskWriterChangeFlags);
    return 0;
}

HRESULT CDbTaskFamily::SaveTask(CTaskObj& task, DWORD fieldMask, DWORD changeFlags, CTaskObj* secondTask,
                                DWORD secondFieldMask, DWORD secondChangeFlags)
{
    // Both saves and the move to the deleted items share the one transaction that RunItemWrite
    // hands in, so an exception from a later step also leaves the earlier ones uncommitted by this
    // function.
    return m_session.RunItemWrite(
        [&](CDbTransaction& tr) {
            SaveTaskIn(tr, task, fieldMask, changeFlags);
            if (secondTask != nullptr)
                SaveTaskIn(tr, *secondTask, secondFieldMask, secondChangeFlags);
            // Comparing with the full mask demands both bits; a task that is only completed, or
            // only marked for deletion on completion, stays where it is. Only the first task is
            // tested, never secondTask.
            if ((task.GetStateFlags() & (itemstate::kTaskCompleted | itemstate::kTaskDeleteCompleted)) ==
                (itemstate::kTaskCompleted | itemstate::kTaskDeleteCompleted)) {
                QLOG_LINE(CString(u"[b] ") + task.GetGuid(), 2);
                // Comes after the saves, so a task that was new in this call has already been
                // inserted when it is moved.
                m_session.MoveToDeletedItemsIn(tr, 0, task);
            }
        },
        __FILE__, __LINE__);
}

void CDbTaskFamily::SaveTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    m_session.PrepareSaveWords(task, fieldMask, changeFlags);
    // UID 0 means not stored yet. Any other value leads to the update and skips the new-item
    // preparation below.
    if (task.GetUid() != 0) {
        UpdateTaskIn(tr, task, fieldMask, changeFlags);
        return;
    }
    m_session.PrepareNewItemCopies(task, true, changeFlags);
    InsertTaskIn(tr, task, fieldMask, changeFlags);
}

void CDbTaskFamily::InsertTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = m_session.AttachmentAndLinkSteps(task);
    // The user list is complete only after the preparation, which runs before the first step.
    steps.writeItem = [&](CDbTransaction& t, DWORD, DWORD) {
        CheckHasUsers(task);
        DbExec_I_TASK(&m_session.GetConnection(), &t, task);
    };
    // Like the item step, this ignores the mask and flags: a new task has no stored reminder to
    // compare with.
    steps.writeReminder = [&](CDbTransaction& t, DWORD, DWORD) {
        DbExec_I_REMINDER(&m_session.GetConnection(), &t, task);
    };
    m_session.InsertItemIn(tr, task, fieldMask, changeFlags, steps);
}

void CDbTaskFamily::UpdateTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    // Checked before any step is set up, unlike in InsertTaskIn, where the check has to wait for
    // the preparation.
    CheckHasUsers(task);
    ItemSaveSteps steps = m_session.AttachmentAndLinkSteps(task);
    steps.writeItem = [&](CDbTransaction& t, DWORD mask, DWORD flags) {
        DbExec_U_TASK(&m_session.GetConnection(), &t, task, mask, flags);
    };
    // The reminder update gets the same kind of mask and flags as the item update, taken from the
    // step's own arguments.
    steps.writeReminder = [&](CDbTransaction& t, DWORD mask, DWORD flags) {
        DbExec_U_REMINDER_TASK(&m_session.GetConnection(), &t, task, mask, flags);
    };
    m_session.UpdateItemIn(tr, task, fieldMask, changeFlags, steps);
}

HRESULT CDbTaskFamily::DeleteTask(CTaskObj& task, const COleDateTime& occurrence, BOOL oneOccurrence, BOOL forGood)
{
    return m_session.RunItemWrite(
        [&](CDbTransaction& tr) { DeleteTaskIn(tr, task, occurrence, oneOccurrence, forGood, TRUE); }, __FILE__,
        __LINE__);
}

// The occurrence date is used only when oneOccurrence is set; otherwise the whole task goes to
// DeleteItemIn, series included.
void CDbTaskFamily::DeleteTaskIn(CDbTransaction& tr, CTaskObj& task, const COleDateTime& occurrence, BOOL oneOccurrence,
                                 BOOL forGood, BOOL passThrough)
{
    if (oneOccurrence)
        DeleteTaskOccurrenceIn(tr, task, occurrence, forGood, passThrough);
    else
        m_session.DeleteItemIn(tr, 0, task, forGood, passThrough);
}

void CDbTaskFamily::DeleteTaskOccurrenceIn(CDbTransaction& tr, CTaskObj& task, const COleDateTime& occurrence,
                                           BOOL forGood, BOOL passThrough)
{
    CTaskObj split;
    // For a recurring task the date to complete is looked up from the given one; a single task
    // uses the given date as it stands.
    const COleDateTime due = task.IsRecurring() ? task.GetNextOccurrence(occurrence) : occurrence;
    // Deleting one occurrence is done by completing it. The result picks one of three ways:
    // failure throws, no split deletes the whole task, and anything else saves the task that
    // carries on.
    const int result = task.CompleteOccurrence(split, due, GetCurrentDate());
    if (result == taskcompletion::kFailed)
        QDB_THROW_CODE(QRVN_E_UNEXPECTED_EXCEPTION, task.GetGuid());
    if (result == taskcompletion::kNotSplit) {
        // Clears the snoozed bit alone and leaves the other reminder flags as they were, before
        // the task is handed to the delete.
        task.SetReminderFlags(task.GetReminderFlags() & ~reminderflag::kSnoozed);
        m_session.DeleteItemIn(tr, 0, task, forGood, passThrough);
        return;
    }
    // The series goes on under its own identity; the completed one-off the split made is not kept.
    task.SetUid(split.GetUid());
    task.SetGuid(split.GetGuid());
    // The UID must be set by now, since both paths write the task under it. UpdateTaskIn goes
    // straight to the update, while SaveTaskIn first runs PrepareSaveWords and then chooses by
    // UID. The passThrough argument has no part in this branch.
    if (forGood)
        UpdateTaskIn(tr, task, kTaskWordsFieldMask, kTaskWordsChangeFlags);
    else
        SaveTaskIn(tr, task, kTaskWordsFieldMask, kTaskWordsChangeFlags);
}
