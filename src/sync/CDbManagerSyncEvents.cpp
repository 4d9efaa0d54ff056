// The event writers of the synchronization's database manager: the owner and user rules; for an
// internet calendar's refresh the new event (with its exceptions, categories and reminder) or one more
// exception of an event the same refresh stored; for a Google session the event saved whole, new or
// stored. Everything runs in the caller's transaction and throws CDbStatus* on failure; the caller's
// transaction then rolls back.
#include "sync/CDbManagerSync.h"

#include "core/log/ResultCodes.h"
#include "core/paths/PathHelpers.h"
#include "db/LogDbStatus.h"
#include "items/CCategoryObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "procs/DbChangeLog.h"
#include "procs/DbEventWriters.h"
#include "procs/DbReminderWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "sync/SyncLog.h"

namespace {

// The change words of a new event, and of its stored exceptions: a deleted occurrence, a changed one.
constexpr DWORD kInsertFieldMask = 0x7F0;
constexpr DWORD kInsertChangeFlags = 0x10F7B;
constexpr DWORD kUpdateFieldMask = 0x7F0;
constexpr DWORD kUpdateChangeFlags = 0x10F5F;
constexpr DWORD kDeletedExceptionMask = 1;
constexpr DWORD kDeletedExceptionFlags = 0x11000;
constexpr DWORD kChangedExceptionMask = 0x7F3;
constexpr DWORD kChangedExceptionFlags = 0x10001;
constexpr int kEventKind = 3;

bool IsSharedWithAll(const CBaseObj& item) { return item.GetSharing() == itemaccess::kSharingAllUsers; }

void WriteException(CDbDataBase& db, CDbTransaction& tr, CEventObj& event, CEventInstance& exception)
{
    if (exception.IsDeleted())
        DbExec_I_EVENTX(&db, &tr, event, exception, kDeletedExceptionMask, kDeletedExceptionFlags);
    else
        DbExec_I_EVENTX(&db, &tr, event, exception, kChangedExceptionMask, kChangedExceptionFlags);
    const COleDateTime instance = exception.GetInstanceDate();
    DbExec_I_LOG2(&db, &tr, event.GetUid(), kEventKind, &instance, 'U', CString());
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
        WriteException(GetConnection(), *tr, *event, *exception);
        return 0;
    }
    // A reminder the source had running is not this database's to keep.
    event->SetReminderInstanceDate(COleDateTime());
    event->SetRealReminderTime(COleDateTime());
    PrepareItemForSave(*event, int(kInsertFieldMask), int(kInsertChangeFlags));
    if (!IsSharedWithAll(*event) && event->GetUsers().GetSize() == 0)
        QDB_THROW_CODE(QRVN_E_ITEM_WITHOUT_USERS, event->GetStoredName());
    if (IsDbUserAllowed(*this, event->GetCurrentUser()))
        event->SetLoadFlags(itemload::kUserAllowed);
    else
        event->ClearLoadFlags(itemload::kUserAllowed);
    if (event->GetGuid().IsEmpty())
        event->SetGuid(GenerateItemUid());

    DbExec_I_EVENT(&GetConnection(), tr, *event, &m_modifier);
    InsertEventParts(*tr, *event);
    return 0;
}

void CDbManagerSync::InsertEventParts(CDbTransaction& tr, CEventObj& event)
{
    // The categories go in with the event: a category made for it this session is linked at once.
    DbExec_I_CATEGORY(&GetConnection(), &tr, event, kInsertFieldMask, kInsertChangeFlags);
    DbExec_I_REMINDER(&GetConnection(), &tr, event);
    FILETIME modified{};
    DbExec_BASE(&GetConnection(), &tr, event.GetUid(), modified);
    event.SetModified(modified);
    DbExec_I_LOG2(&GetConnection(), &tr, event.GetUid(), kEventKind, nullptr, 'I', event.GetStoredName());
    event.SetLoadFlags(itemload::kHeldInFull);
    event.SetUserCreated(m_modifier);
    event.SetUserModified(m_modifier);
    if (GetConnection().GetUser() == event.GetUserOwner())
        event.SetLoadFlags(itemload::kOwner);
    WriteEventExceptions(tr, event);
}

void CDbManagerSync::WriteEventExceptions(CDbTransaction& tr, CEventObj& event)
{
    if (!event.IsRecurring())
        return;
    for (int i = 0; i < event.GetExceptionCount(); ++i)
        WriteException(GetConnection(), tr, event, *event.GetExceptionAt(i));
}

void CDbManagerSync::SaveEventIn(CDbTransaction& tr, CEventObj& event, bool& locked)
{
    if (event.GetFolderUid() == 0)
        event.SetFolderUid(m_currentFolder);
    if (event.GetUserOwner().IsEmpty())
        event.SetUserOwner(m_user);
    if (event.GetUid() == 0) {
        // Checked before anything adds the owner: an event nobody may see is Google's data error.
        if (event.GetUsers().GetSize() == 0 && event.GetAccessCode() != itemaccess::kCodeSharedWithAll)
            QDB_THROW_CODE(QRVN_E_ITEM_WITHOUT_USERS, event.GetStoredName());
        DbExec_I_EVENT(&GetConnection(), &tr, event, &m_modifier);
        // An event stored without a GUID got a new one from the database: the binding keeps it.
        if (event.GetGuid().IsEmpty())
            event.SetGuid(ReadItemGuid(tr, event.GetUid()));
        InsertEventParts(tr, event);
        return;
    }
    // An event's lock makes no test of the modification time: Google's version is taken as it is.
    LockForUpdate(tr, event, false, locked);
    // The exceptions are written again from the event's list below. Occurrences deleted here stay
    // deleted unless the pattern itself was replaced, when no stored date fits any more.
    const bool keepDeleted = event.IsRecurring() && !event.HasLoadFlags(itemload::kPatternReplaced);
    DbExec_D_EVENTXS(&GetConnection(), &tr, event.GetUid(), keepDeleted ? FALSE : TRUE, nullptr);
    DbExec_U_EVENT(&GetConnection(), &tr, event, kUpdateFieldMask, kUpdateChangeFlags, &m_modifier);
    DbReplaceCategories(&GetConnection(), &tr, event, kUpdateFieldMask, kUpdateChangeFlags);
    DbExec_U_REMINDER(&GetConnection(), &tr, event, kUpdateFieldMask, kUpdateChangeFlags);
    DbExec_I_LOG2(&GetConnection(), &tr, event.GetUid(), kEventKind, nullptr, 'U', CString());
    WriteEventExceptions(tr, event);
    event.ClearLoadFlags(itemload::kPatternReplaced);
    // The binding keeps the time the event ends up with, after its exceptions stamped it.
    FILETIME modified{};
    DbExec_BASE(&GetConnection(), &tr, event.GetUid(), modified);
    event.SetModified(modified);
    DbExec_D_LOCK(&GetConnection(), &tr, event.GetUid());
    locked = false;
}

void CDbManagerSync::SaveCategoryIn(CDbTransaction& tr, CCategoryObj& category, int secondId)
{
    CDbManagerBase::SaveCategoryIn(tr, category, secondId);
    SetCategoriesChanged();
}
