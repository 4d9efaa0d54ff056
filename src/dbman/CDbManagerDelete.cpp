// The delete operations of CDbManager that every item kind shares: moving an item into a deleted-items
// folder and removing it for good (the kinds' deletes are their families').

#include "dbman/CDbManager.h"

#include "core/log/ResultCodesDatabase.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CDbTransferItemsParams.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "db/LogDbStatus.h"
#include "procs/DbItemTransfer.h"
#include "procs/DbScriptsItemSave.h"

namespace {

// Deletes an item in one of two ways inside the caller's transaction. DeleteItemIn either moves it
// to a deleted-items folder through a transfer request with one entry, or locks it, removes it and
// releases the lock. Failures leave as thrown database codes, and the item object is changed only
// after the database work has succeeded. A folder named by the caller must itself be marked
// deleted and be of the any-item or contacts type.
bool IsDeletedItemsFolderElem(const CDbTreeFolderElem& folder)
{
    return folder.IsDeleted() &&
           (folder.m_folderType == foldertype::kAnyItem || folder.m_folderType == foldertype::kContacts);
}

CString FormatItemNumber(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

} // namespace

void CDbManager::PurgeItemIn(CDbTransaction& tr, int uid, int kind, BOOL passThrough)
{
    int deleted = 0;
    DbExec_I_LOCK(&GetConnection(), &tr, uid, kind, COleDateTime(), FALSE, TRUE, deleted, nullptr);
    // In this mode an exception from the removal goes straight to the caller and the lock removal
    // below is skipped, so the caller has to deal with the transaction.
    if (passThrough) {
        DbExec_X_ITEM(&GetConnection(), &tr, uid);
        DbExec_D_LOCK(&GetConnection(), &tr, uid);
        return;
    }
    // The lock row must not outlive a refused removal in a transaction the caller may still commit.
    CDbStatus* failure = nullptr;
    try {
        DbExec_X_ITEM(&GetConnection(), &tr, uid);
    } catch (CDbStatus* status) {
        // The status is caught by pointer and is now owned here. It is held until the lock row is
        // gone.
        failure = status;
    }
    DbExec_D_LOCK(&GetConnection(), &tr, uid);
    if (failure != nullptr) {
        // The code is copied before the object is deleted, then thrown again with the item's
        // number as detail.
        const HRESULT code = failure->GetCode();
        delete failure;
        QDB_THROW_CODE(code, FormatItemNumber(uid));
    }
}

void CDbManager::MoveToDeletedItemsIn(CDbTransaction& tr, int deletedFolderUid, CBaseObj& item)
{
    CDbTreeFolderStorage* tree = m_host ? m_host->GetFolderTree() : nullptr;
    const CDbTreeFolderElem* folder = nullptr;
    // A uid of 0 asks for the tree's default folder for any item. Without a host or a tree both
    // branches end in the integrity error, so folder is not null below.
    if (deletedFolderUid != 0) {
        folder = tree ? tree->FindByUid(deletedFolderUid) : nullptr;
        if (folder == nullptr || !IsDeletedItemsFolderElem(*folder))
            QDB_THROW_CODE(QRVN_E_DB_INTEGRITY, FormatItemNumber(deletedFolderUid));
    } else {
        folder = tree ? tree->GetDefaultFolder(foldertype::kAnyItem, false) : nullptr;
        if (folder == nullptr)
            QDB_THROW_CODE(QRVN_E_DB_INTEGRITY, FormatItemNumber(foldertype::kAnyItem));
    }

    CDbTransferItemsParams request;
    // The reference points into the array, so adding a second entry while it is in use could leave
    // it dangling. The procedure's answer is read back through it.
    tagTRANSFER_ITEM_INFO& entry = request.m_items[request.m_items.Add(tagTRANSFER_ITEM_INFO())];
    entry.sourceFolderUid = item.GetFolderUid();
    entry.targetFolderUid = folder->GetTargetFolderId();
    entry.uid = item.GetUid();
    entry.kind = item.GetKind();
    entry.modified = item.GetModified();
    DbExec_M_ITEM(&GetConnection(), &tr, &request);
    // Checked before the item is touched, so a refused move leaves its folder, time and flags
    // unchanged.
    if (entry.result != 0)
        QDB_THROW_CODE(entry.result, FormatItemNumber(item.GetUid()));
    item.SetFolderUid(entry.targetFolderUid);
    item.SetModified(entry.modified);
    item.SetStateFlags(itemstate::kDeleted);
}

void CDbManager::DeleteItemIn(CDbTransaction& tr, int deletedFolderUid, CBaseObj& item, BOOL forGood,
                              BOOL passThrough)
{
    if (!forGood) {
        MoveToDeletedItemsIn(tr, deletedFolderUid, item);
        return;
    }
    PurgeItemIn(tr, item.GetUid(), item.GetKind(), passThrough);
    item.SetStateFlags(itemstate::kDeleted);
    // Both ways set the deleted state; only a removal for good adds this flag, which tells the two
    // apart.
    item.SetLoadFlags(itemload::kGone);
}
