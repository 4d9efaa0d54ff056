// The task operations of CDbManager: the save of one task or of the two an edit produced (insert or
// update, a completed task to be deleted on completion moved on into the deleted items) and the insert
// the item-writer interface calls.

#include "dbman/CDbManager.h"

#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "core/log/CLogMan.h"
#include "db/LogDbStatus.h"
#include "procs/DbNoteTaskWriters.h"
#include "procs/DbReminderWriters.h"

namespace {

constexpr DWORD kTaskWriterFieldMask = 0xFF0;
constexpr DWORD kTaskWriterChangeFlags = 0x20F7B;

// A task nobody shares would be invisible to everyone once stored.
void CheckHasUsers(const CTaskObj& task)
{
    if (task.GetUsers().IsEmpty())
        QDB_THROW_CODE(kDbItemWithoutUsers, task.GetGuid());
}

} // namespace

HRESULT CDbManager::InsertTask(CDbTransaction* tr, CTaskObj* task)
{
    InsertTaskIn(*tr, *task, kTaskWriterFieldMask, kTaskWriterChangeFlags);
    return 0;
}

HRESULT CDbManager::SaveTask(CTaskObj& task, DWORD fieldMask, DWORD changeFlags, CTaskObj* secondTask,
                             DWORD secondFieldMask, DWORD secondChangeFlags)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            SaveTaskIn(tr, task, fieldMask, changeFlags);
            if (secondTask != nullptr)
                SaveTaskIn(tr, *secondTask, secondFieldMask, secondChangeFlags);
            if ((task.GetStateFlags() & (itemstate::kTaskCompleted | itemstate::kTaskDeleteCompleted)) ==
                (itemstate::kTaskCompleted | itemstate::kTaskDeleteCompleted)) {
                QLOG_LINE(CString(u"[b] ") + task.GetGuid(), 2);
                MoveToDeletedItemsIn(tr, 0, task);
            }
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

void CDbManager::SaveTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    PrepareSaveWords(task, fieldMask, changeFlags);
    if (task.GetUid() != 0) {
        UpdateTaskIn(tr, task, fieldMask, changeFlags);
        return;
    }
    PrepareNewItemCopies(task, true, changeFlags);
    InsertTaskIn(tr, task, fieldMask, changeFlags);
}

void CDbManager::InsertTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = AttachmentAndLinkSteps(task);
    // The user list is complete only after the preparation, which runs before the first step.
    steps.writeItem = [&](CDbTransaction& t, DWORD, DWORD) {
        CheckHasUsers(task);
        DbExec_I_TASK(&GetConnection(), &t, task);
    };
    steps.writeReminder = [&](CDbTransaction& t, DWORD, DWORD) { DbExec_I_REMINDER(&GetConnection(), &t, task); };
    InsertItemIn(tr, task, fieldMask, changeFlags, steps);
}

void CDbManager::UpdateTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    CheckHasUsers(task);
    ItemSaveSteps steps = AttachmentAndLinkSteps(task);
    steps.writeItem = [&](CDbTransaction& t, DWORD mask, DWORD flags) {
        DbExec_U_TASK(&GetConnection(), &t, task, mask, flags);
    };
    steps.writeReminder = [&](CDbTransaction& t, DWORD mask, DWORD flags) {
        DbExec_U_REMINDER_TASK(&GetConnection(), &t, task, mask, flags);
    };
    UpdateItemIn(tr, task, fieldMask, changeFlags, steps);
}
