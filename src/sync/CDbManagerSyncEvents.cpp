// The event writers of the synchronization's database manager: the owner and user rules; for an
// internet calendar's refresh the new event (with its exceptions, categories and reminder) or one more
// exception of an event the same refresh stored; for a Google session the event saved whole, new or
// stored. Both go through the managers' one save of an item with the event family's row and exception
// writers, under the modifier "#" + user. Everything runs in the caller's transaction and throws
// CDbStatus* on failure; the caller's transaction then rolls back.
#include "sync/CDbManagerSync.h"

#include "core/log/ResultCodesProgram.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbEventFamily.h"
#include "items/CCategoryObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "procs/DbEventWriters.h"
#include "procs/DbReminderWriters.h"
#include "sync/SyncLog.h"

namespace {

// The change words of an event's save: the whole event, as its source delivers it.
constexpr CDbManagerSync::SaveWords kEventWords{0x7F0, 0x10F5F, 0x10F7B};
// The change words of its stored exceptions: a deleted occurrence, a changed one.
constexpr DWORD kDeletedExceptionMask = 1;
constexpr DWORD kDeletedExceptionFlags = 0x11000;
constexpr DWORD kChangedExceptionMask = 0x7F3;
constexpr DWORD kChangedExceptionFlags = 0x10001;

// Stamped with the synchronization's own name, as its other writes are: a series saved with its exceptions is
// no change of the user's for the next run to send.
void WriteException(CDbDataBase& db, CDbTransaction& tr, CEventObj& event, CEventInstance& exception,
                    const CString& modifier)
{
    if (exception.IsDeleted())
        WriteEventExceptionIn(db, tr, event, exception, kDeletedExceptionMask, kDeletedExceptionFlags, &modifier);
    else
        WriteEventExceptionIn(db, tr, event, exception, kChangedExceptionMask, kChangedExceptionFlags, &modifier);
}

} // namespace

HRESULT CDbManagerSync::PrepareItemForSave(CBaseObj& item, int, int changeFlags)
{
    if (item.GetUid() == 0 && m_currentFolder != 0)
        item.SetFolderUid(m_currentFolder);
    ApplyItemUserRules(item, changeFlags, QRVN_E_MISSING_ARGUMENT);
    return 0;
}

HRESULT CDbManagerSync::UpdateEvent(CDbTransaction* tr, CEventObj* event, const COleDateTime* occurrence)
{
    if (event->GetUid() != 0) {
        CEventInstance* exception = occurrence ? event->FindException(*occurrence) : nullptr;
        if (exception == nullptr)
            QDB_THROW_CODE(QRVN_E_INVALID_DATA, event->GetStoredName());
        WriteException(GetConnection(), *tr, *event, *exception, m_modifier);
        return 0;
    }
    // A reminder the source had running is not this database's to keep.
    event->SetReminderInstanceDate(COleDateTime());
    event->SetRealReminderTime(COleDateTime());
    ItemSaveSteps steps = SyncSaveSteps();
    SetEventSaveSteps(steps, *event, true);
    InsertItemIn(*tr, *event, kEventWords.fieldMask, kEventWords.insertFlags, steps);
    return 0;
}

void CDbManagerSync::WriteEventExceptions(CDbTransaction& tr, CEventObj& event)
{
    if (!event.IsRecurring())
        return;
    for (int i = 0; i < event.GetExceptionCount(); ++i)
        WriteException(GetConnection(), tr, event, *event.GetExceptionAt(i), m_modifier);
}

void CDbManagerSync::SetEventSaveSteps(ItemSaveSteps& steps, CEventObj& event, bool insert)
{
    if (insert) {
        SetEventInsertSteps(steps, GetConnection(), event);
    } else {
        // An event's lock makes no test of the modification time: Google's version is taken as it is.
        steps.lockChecksModified = false;
        steps.writeItem = [this, &event](CDbTransaction& t, DWORD fieldMask, DWORD changeFlags) {
            // The exceptions are written again from the event's list after the reminder. Occurrences
            // deleted here stay deleted unless the pattern itself was replaced, when no stored date
            // fits any more.
            const bool keepDeleted = event.IsRecurring() && !event.HasLoadFlags(itemload::kPatternReplaced);
            DbExec_D_EVENTXS(&GetConnection(), &t, event.GetUid(), keepDeleted ? FALSE : TRUE, nullptr);
            DbExec_U_EVENT(&GetConnection(), &t, event, fieldMask, changeFlags, &m_modifier);
        };
    }
    // The reminder, then the stored exceptions, which stamp the event again: the binding keeps the time
    // the event ends up with, so the time is read back after them (an insert always reads it back).
    steps.writeReminder = [this, &event, insert](CDbTransaction& t, DWORD fieldMask, DWORD changeFlags) {
        if (insert)
            DbExec_I_REMINDER(&GetConnection(), &t, event);
        else
            DbExec_U_REMINDER(&GetConnection(), &t, event, fieldMask, changeFlags);
        WriteEventExceptions(t, event);
        if (!insert)
            event.SetLoadFlags(itemsaveflag::kReadBackModified);
    };
}

void CDbManagerSync::SaveEventIn(CDbTransaction& tr, CEventObj& event, bool& locked)
{
    if (event.GetFolderUid() == 0)
        event.SetFolderUid(m_currentFolder);
    if (event.GetUserOwner().IsEmpty())
        event.SetUserOwner(m_user);
    // Checked before the save adds the owner: an event nobody may see is Google's data error.
    if (event.GetUid() == 0 && event.GetUsers().GetSize() == 0 &&
        event.GetAccessCode() != itemaccess::kCodeSharedWithAll)
        QDB_THROW_CODE(QRVN_E_ITEM_WITHOUT_USERS, event.GetStoredName());
    ItemSaveSteps steps = SyncSaveSteps();
    SetEventSaveSteps(steps, event, event.GetUid() == 0);
    SaveItemIn(tr, event, kEventWords, steps, locked);
    event.ClearLoadFlags(itemload::kPatternReplaced);
}

void CDbManagerSync::SaveCategoryIn(CDbTransaction& tr, CCategoryObj& category, int secondId)
{
    CDbManagerBase::SaveCategoryIn(tr, category, secondId);
    SetCategoriesChanged();
}
