// The item writers of the synchronization's database manager: a synchronized event, contact or task is
// stored in the caller's transaction (the session's one waiting write transaction) under the modifier
// "#" + user, so that the program shows the change as made by synchronization. A refusal of the database
// (no permission, an item locked, changed or removed meanwhile, a duplicate GUID) is answered as a code
// and never leaves the item's lock row behind: the session goes on with its other records.
#include "sync/CDbManagerSync.h"

#include "core/log/ResultCodesProgram.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbContactFamily.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "procs/DbNoteTaskWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "sync/SyncLog.h"

namespace {

// The change words of each kind's save: the whole item, as Google delivers it.
constexpr CDbManagerSync::SaveWords kContactWords{0xFEFF, 0x12F19, 0x12F39};
constexpr CDbManagerSync::SaveWords kTaskWords{0xFF0, 0x10F1B, 0x10F7B};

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

bool CDbManagerSync::IsItemUserAllowed(const CBaseObj& item) const
{
    // The library has no user directory of its own: the session's user may change what it writes.
    return item.GetCurrentUser() == m_user || item.GetUserOwner() == m_user;
}

ItemSaveSteps CDbManagerSync::SyncSaveSteps() const
{
    ItemSaveSteps steps;
    // What Google holds wins even over an item the user put into the deleted items meanwhile.
    steps.acceptDeleted = true;
    steps.modifier = &m_modifier;
    return steps;
}

void CDbManagerSync::SaveItemIn(CDbTransaction& tr, CBaseObj& item, const SaveWords& words, ItemSaveSteps& steps,
                                bool& locked)
{
    if (item.GetUid() == 0) {
        InsertItemIn(tr, item, words.fieldMask, words.insertFlags, steps);
        return;
    }
    // The first step runs once the item's lock is held: a failure after it must release the lock.
    ItemSaveStep writeRow = std::move(steps.writeItem);
    steps.writeItem = [&locked, writeRow](CDbTransaction& t, DWORD fieldMask, DWORD changeFlags) {
        locked = true;
        writeRow(t, fieldMask, changeFlags);
    };
    UpdateItemIn(tr, item, words.fieldMask, words.updateFlags, steps);
    locked = false;
}

void CDbManagerSync::SaveContactIn(CDbTransaction& tr, CContactObj& contact, bool& locked)
{
    ItemSaveSteps steps = SyncSaveSteps();
    SetContactRowSteps(steps, GetConnection(), contact, contact.GetUid() == 0);
    SaveItemIn(tr, contact, kContactWords, steps, locked);
}

void CDbManagerSync::SaveTaskIn(CDbTransaction& tr, CTaskObj& task, bool& locked)
{
    ItemSaveSteps steps = SyncSaveSteps();
    if (task.GetUid() == 0) {
        steps.writeItem = [this, &task](CDbTransaction& t, DWORD, DWORD) {
            DbExec_I_TASK(&GetConnection(), &t, task, &m_modifier);
        };
    } else {
        steps.writeItem = [this, &task](CDbTransaction& t, DWORD fieldMask, DWORD changeFlags) {
            DbExec_U_TASK(&GetConnection(), &t, task, fieldMask, changeFlags, &m_modifier);
        };
    }
    SaveItemIn(tr, task, kTaskWords, steps, locked);
}
