// The item writers of the synchronization's database manager: a synchronized event, contact or task is
// stored in the caller's transaction (the session's one waiting write transaction) under the modifier
// "#" + user, so that the program shows the change as made by synchronization. A refusal of the database
// (no permission, an item locked, changed or removed meanwhile, a duplicate GUID) is answered as a code
// and never leaves the item's lock row behind: the session goes on with its other records.
#include "sync/CDbManagerSync.h"

#include "core/paths/PathHelpers.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "procs/DbChangeLog.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactWriters.h"
#include "procs/DbEventWriters.h"
#include "procs/DbNoteTaskWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "sync/SyncLog.h"

namespace {

// The change words of each kind's save: the whole item, as Google delivers it.
struct SaveWords {
    DWORD fieldMask;
    DWORD updateFlags;
    DWORD insertFlags;
};
constexpr SaveWords kContactWords{0xFEFF, 0x12F19, 0x12F39};
constexpr SaveWords kTaskWords{0xFF0, 0x10F1B, 0x10F7B};
// Field-mask bits of the values kept in a contact's field-value and field-order rows.
constexpr DWORD kContactFieldValueBits = 0xE9;
// Set by the row writers when the stored modification time changed and must be read back.
constexpr DWORD kRowWritten = 0x00100000;

} // namespace

HRESULT CDbManagerSync::SaveSyncItem(CDbTransaction& tr, int kind, CBaseObj& item)
{
    if (item.GetCurrentUser().IsEmpty())
        return QRVN_E_MISSING_ARGUMENT;
    const int entryUid = item.GetUid();
    bool locked = false;
    try {
        if (kind == 3)
            SaveEventIn(tr, static_cast<CEventObj&>(item), locked);
        else if (kind == 4)
            SaveContactIn(tr, static_cast<CContactObj&>(item), locked);
        else if (kind == 6)
            SaveTaskIn(tr, static_cast<CTaskObj&>(item), locked);
        else
            return SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, CString());
    } catch (CDbStatus* status) {
        // Logged where it failed; the caller decides whether it is the record's refusal or the session's end.
        const HRESULT code = status->GetCode();
        delete status;
        // The item stays as it was; its lock must not outlive the refusal.
        if (locked)
            ReleaseItemLock(tr, entryUid);
        return code;
    }
    return 0;
}

void CDbManagerSync::ReleaseItemLock(CDbTransaction& tr, int uid)
{
    try {
        DbExec_D_LOCK(&GetConnection(), &tr, uid);
    } catch (CDbStatus* status) {
        SYNC_LOG_ERROR(status->GetCode(), status->GetErrorTextLine());
        delete status;
    }
}

void CDbManagerSync::LockForUpdate(CDbTransaction& tr, CBaseObj& item, bool checkModified, bool& locked)
{
    int deletedFlag = 0;
    const FILETIME loaded = item.GetModified();
    DbExec_I_LOCK(&GetConnection(), &tr, item.GetUid(), item.GetKind(), COleDateTime(), FALSE, TRUE, deletedFlag,
                  checkModified ? &loaded : nullptr);
    locked = true;
}

void CDbManagerSync::TakeAllowedFlag(CBaseObj& item) const
{
    // The library has no user directory of its own: the session's user may change what it writes.
    if (item.GetCurrentUser() == m_user || item.GetUserOwner() == m_user)
        item.SetLoadFlags(itemload::kUserAllowed);
    else
        item.ClearLoadFlags(itemload::kUserAllowed);
}

void CDbManagerSync::FinishUpdate(CDbTransaction& tr, CBaseObj& item)
{
    if (item.HasLoadFlags(kRowWritten)) {
        FILETIME modified{};
        DbExec_BASE(&GetConnection(), &tr, item.GetUid(), modified);
        item.SetModified(modified);
        item.ClearLoadFlags(kRowWritten);
    } else {
        DbExec_U_MODIFIED2(&GetConnection(), &tr, item);
    }
    DbExec_I_LOG2(&GetConnection(), &tr, item.GetUid(), item.GetKind(), nullptr, 'U', CString());
}

void CDbManagerSync::FinishInsert(CDbTransaction& tr, CBaseObj& item)
{
    FILETIME modified{};
    DbExec_BASE(&GetConnection(), &tr, item.GetUid(), modified);
    item.SetModified(modified);
    DbExec_I_LOG2(&GetConnection(), &tr, item.GetUid(), item.GetKind(), nullptr, 'I', item.GetStoredName());
    item.SetLoadFlags(itemload::kHeldInFull);
    item.SetUserCreated(m_modifier);
    item.SetUserModified(m_modifier);
    if (GetConnection().GetUser() == item.GetUserOwner())
        item.SetLoadFlags(itemload::kOwner);
}

void CDbManagerSync::SaveContactIn(CDbTransaction& tr, CContactObj& contact, bool& locked)
{
    const SaveWords& words = kContactWords;
    if (contact.GetUid() != 0) {
        PrepareItemForSave(contact, int(words.fieldMask), int(words.updateFlags));
        LockForUpdate(tr, contact, true, locked);
        DbExec_U_CONTACT(&GetConnection(), &tr, contact, words.fieldMask, words.updateFlags, &m_modifier);
        if (words.fieldMask & kContactFieldValueBits) {
            DbExec_D_FIELDVALUES(&GetConnection(), &tr, contact.GetUid());
            DbExec_I_FIELDVALUE(&GetConnection(), &tr, contact);
            DbExec_D_CONTACT_FIELDORDERS(&GetConnection(), &tr, contact.GetUid());
            DbExec_I_CONTACT_FIELDORDER(&GetConnection(), &tr, contact);
        }
        DbReplaceCategories(&GetConnection(), &tr, contact, words.fieldMask, words.updateFlags);
        TakeAllowedFlag(contact);
        FinishUpdate(tr, contact);
        DbExec_D_LOCK(&GetConnection(), &tr, contact.GetUid());
        locked = false;
        return;
    }
    PrepareItemForSave(contact, int(words.fieldMask), int(words.insertFlags));
    TakeAllowedFlag(contact);
    if (contact.GetGuid().IsEmpty())
        contact.SetGuid(GenerateItemUid());
    DbExec_I_CONTACT(&GetConnection(), &tr, contact, &m_modifier);
    DbExec_I_FIELDVALUE(&GetConnection(), &tr, contact);
    DbExec_I_CONTACT_FIELDORDER(&GetConnection(), &tr, contact);
    DbExec_I_CATEGORY(&GetConnection(), &tr, contact, words.fieldMask, words.insertFlags);
    FinishInsert(tr, contact);
}

void CDbManagerSync::SaveTaskIn(CDbTransaction& tr, CTaskObj& task, bool& locked)
{
    const SaveWords& words = kTaskWords;
    if (task.GetUid() != 0) {
        PrepareItemForSave(task, int(words.fieldMask), int(words.updateFlags));
        LockForUpdate(tr, task, true, locked);
        DbExec_U_TASK(&GetConnection(), &tr, task, words.fieldMask, words.updateFlags, &m_modifier);
        DbReplaceCategories(&GetConnection(), &tr, task, words.fieldMask, words.updateFlags);
        TakeAllowedFlag(task);
        FinishUpdate(tr, task);
        DbExec_D_LOCK(&GetConnection(), &tr, task.GetUid());
        locked = false;
        return;
    }
    PrepareItemForSave(task, int(words.fieldMask), int(words.insertFlags));
    TakeAllowedFlag(task);
    if (task.GetGuid().IsEmpty())
        task.SetGuid(GenerateItemUid());
    DbExec_I_TASK(&GetConnection(), &tr, task, &m_modifier);
    DbExec_I_CATEGORY(&GetConnection(), &tr, task, words.fieldMask, words.insertFlags);
    FinishInsert(tr, task);
}
