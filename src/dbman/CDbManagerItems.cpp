// What the item operations of CDbManager share, whatever the kind (the kinds' own steps live with their
// families): one transaction per top-level operation, exceptions turned into the result at its edge;
// the preparation of an item before it is written; the attachment and link steps. The insert and the
// update around the kind's steps are the base's (CDbManagerBaseItems.cpp), which the synchronization's
// manager saves through too.

#include "dbman/CDbManager.h"

#include "core/log/ResultCodesProgram.h"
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

namespace {

// Change flags the preparation and the saves test.
constexpr DWORD kChangeItemWriter = 0x20000; // written through the item-writer interface: no folder check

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
    ApplyDefaultChangeWords(item.GetKind(), fieldMask, changeFlags);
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

bool CDbManager::IsItemUserAllowed(const CBaseObj& item) const
{
    return IsDbUserAllowed(*this, item.GetCurrentUser());
}
