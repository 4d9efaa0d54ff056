// What the item operations of CDbManager share, whatever the kind (the kinds' own steps live with their
// families): one transaction per top-level operation, exceptions turned into the result at its edge;
// the preparation of an item before it is written; and the steps an insert and an update of any kind
// take around the kind's own.

#include "dbman/CDbManager.h"

#include "items/CAttachmentContainer.h"
#include "items/CBaseObj.h"
#include "items/CLinkedItemContainer.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CItemChangeRecord.h"
#include "core/log/CLogMan.h"
#include "db/LogDbStatus.h"
#include "procs/DbAttachmentWriters.h"
#include "procs/DbChangeLog.h"
#include "procs/DbLinkedItemWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "core/paths/PathHelpers.h"
#include "core/log/ResultCodes.h"

namespace {

// Change flags the preparation and the saves test.
constexpr DWORD kChangeItemWriter = 0x20000; // written through the item-writer interface: no folder check

void ApplyDefaultWords(int kind, DWORD& fieldMask, DWORD& changeFlags)
{
    if (fieldMask == 0 && changeFlags == 0)
        GetDefaultChangeWords(kind, fieldMask, changeFlags);
}

} // namespace

HRESULT CDbManager::PrepareItemForSave(CBaseObj& item, int, int changeFlags)
{
    ApplyItemUserRules(item, changeFlags, QRVN_E_INVALID_DATA);
    if (DWORD(changeFlags) & kChangeItemWriter)
        return 0;

    CDbTreeFolderStorage* tree = m_host ? m_host->GetFolderTree() : nullptr;
    const CDbTreeFolderElem* folder = tree ? tree->FindByUid(item.GetFolderUid()) : nullptr;
    const bool accepted = folder != nullptr && folder->m_kind == folderkind::kFolder &&
                          folder->IsForItemType(item.GetKind()) &&
                          (!folder->IsDeleted() || item.HasStateFlags(itemstate::kDeleted));
    if (!accepted) {
        CString text;
        text.Format(u"%d", item.GetFolderUid());
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, text);
    }
    return 0;
}

void CDbManager::PrepareSaveWords(const CBaseObj& item, DWORD& fieldMask, DWORD& changeFlags)
{
    if (item.GetCurrentUser().IsEmpty())
        QDB_THROW_CODE(QRVN_E_MISSING_ARGUMENT, item.GetGuid());
    ApplyDefaultWords(item.GetKind(), fieldMask, changeFlags);
}

void CDbManager::PrepareNewItemCopies(CBaseObj& item, bool duplicate, DWORD& changeFlags)
{
    if (!item.GetAttachments().IsEmpty()) {
        if (duplicate)
            item.GetAttachments().MarkForDuplicate();
        else
            item.GetAttachments().MarkForCopy();
        changeFlags |= changemask::kChangeAttachments;
    }
    if (!item.GetLinkedItems().IsEmpty()) {
        item.GetLinkedItems().MarkForCopy(0);
        changeFlags |= changemask::kChangeLinkedItems;
    }
}

ItemSaveSteps CDbManager::AttachmentAndLinkSteps(CBaseObj& item)
{
    ItemSaveSteps steps;
    steps.writeAttachments = [this, &item](CDbTransaction& tr, DWORD fieldMask, DWORD changeFlags) {
        DbSaveAttachments(&GetConnection(), &tr, item, nullptr, fieldMask, changeFlags);
    };
    steps.writeLinkedItems = [this, &item](CDbTransaction& tr, DWORD fieldMask, DWORD changeFlags) {
        DbSaveLinkedItems(&GetConnection(), &tr, item, nullptr, fieldMask, changeFlags);
    };
    return steps;
}

void CDbManager::WriteChangeLog(CDbTransaction& tr, const CBaseObj& item, char action, const CString& name)
{
    DbExec_I_LOG2(&GetConnection(), &tr, item.GetUid(), item.GetKind(), nullptr, action, name);
}

void CDbManager::InsertItemIn(CDbTransaction& tr, CBaseObj& item, DWORD fieldMask, DWORD changeFlags,
                              const ItemSaveSteps& steps)
{
    ApplyDefaultWords(item.GetKind(), fieldMask, changeFlags);
    PrepareItemForSave(item, int(fieldMask), int(changeFlags));
    // Every kind takes the flag on insert, as every kind does on update, so a new item never carries
    // the answer of another user's copy.
    if (IsDbUserAllowed(*this, item.GetCurrentUser()))
        item.SetLoadFlags(itemload::kUserAllowed);
    else
        item.ClearLoadFlags(itemload::kUserAllowed);
    if (item.GetGuid().IsEmpty())
        item.SetGuid(GenerateItemUid());
    if (steps.writeItem)
        steps.writeItem(tr, fieldMask, changeFlags);
    if (steps.writeChildRows)
        steps.writeChildRows(tr, fieldMask, changeFlags);
    if (steps.writeAttachments)
        steps.writeAttachments(tr, fieldMask, changeFlags);
    if (steps.writeLinkedItems)
        steps.writeLinkedItems(tr, fieldMask, changeFlags);
    DbExec_I_CATEGORY(&GetConnection(), &tr, item, fieldMask, changeFlags);
    if (steps.writeReminder)
        steps.writeReminder(tr, fieldMask, changeFlags);
    const bool stampedAgain = !steps.writeItemGivesModified || steps.writeChildRows || steps.writeReminder ||
                              !item.GetAttachments().IsEmpty() || !item.GetLinkedItems().IsEmpty();
    if (stampedAgain) {
        FILETIME modified{};
        DbExec_BASE(&GetConnection(), &tr, item.GetUid(), modified);
        item.SetModified(modified);
    }
    WriteChangeLog(tr, item, 'I', item.GetStoredName());
    item.SetLoadFlags(itemload::kHeldInFull);
    item.SetUserCreated(GetConnection().GetUser());
    item.SetUserModified(GetConnection().GetUser());
    if (GetConnection().GetUser() == item.GetUserOwner())
        item.SetLoadFlags(itemload::kOwner);
}

void CDbManager::UpdateItemIn(CDbTransaction& tr, CBaseObj& item, DWORD fieldMask, DWORD changeFlags,
                              const ItemSaveSteps& steps)
{
    ApplyDefaultWords(item.GetKind(), fieldMask, changeFlags);
    PrepareItemForSave(item, int(fieldMask), int(changeFlags));
    const int entryUid = item.GetUid();
    int deleted = 0;
    const FILETIME copyModified = item.GetModified();
    DbExec_I_LOCK(&GetConnection(), &tr, entryUid, item.GetKind(), COleDateTime(), FALSE,
                  steps.acceptDeleted ? TRUE : FALSE, deleted, &copyModified);
    if (steps.writeItem)
        steps.writeItem(tr, fieldMask, changeFlags);
    DbReplaceCategories(&GetConnection(), &tr, item, fieldMask, changeFlags);
    if (steps.writeAttachments)
        steps.writeAttachments(tr, fieldMask, changeFlags);
    if (steps.writeLinkedItems)
        steps.writeLinkedItems(tr, fieldMask, changeFlags);
    if (IsDbUserAllowed(*this, item.GetCurrentUser()))
        item.SetLoadFlags(itemload::kUserAllowed);
    else
        item.ClearLoadFlags(itemload::kUserAllowed);
    if (steps.writeReminder)
        steps.writeReminder(tr, fieldMask, changeFlags);
    if (item.HasLoadFlags(itemsaveflag::kReadBackModified)) {
        FILETIME modified{};
        DbExec_BASE(&GetConnection(), &tr, item.GetUid(), modified);
        item.SetModified(modified);
        item.ClearLoadFlags(itemsaveflag::kReadBackModified);
    } else {
        DbExec_U_MODIFIED2(&GetConnection(), &tr, item);
    }
    WriteChangeLog(tr, item, 'U', CString());
    if (entryUid != 0)
        DbExec_D_LOCK(&GetConnection(), &tr, entryUid);
}
