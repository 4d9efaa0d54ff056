// The save of an item that every database manager shares, whatever the kind (the kinds' own rows are
// the families' steps): the preparation, the allowed flag and the new GUID of an insert, the lock an
// update holds, the category links, the stored modification time read back, the change log and the
// item's record of who wrote it.

#include "dbman/CDbManagerBase.h"

#include "dbman/CImportChangeLog.h"

#include "items/CAttachmentContainer.h"
#include "items/CBaseObj.h"
#include "items/CLinkedItemContainer.h"
#include "items/ItemFlags.h"
#include "core/paths/PathHelpers.h"
#include "procs/DbChangeLog.h"
#include "procs/DbScriptsItemSave.h"

namespace {

// Wraps a kind's own writes in the steps all items share, inside a transaction that the caller
// owns. The base settles the two change words and prepares the item first, then hands the same
// words to each callback in ItemSaveSteps, and an unset callback is skipped. An insert assigns a
// GUID and ends by marking the item as held in full, while an update puts its writes between a
// lock row and that row's removal. UpdateItemIn does not call writeChildRows, so a kind that has
// child rows must rewrite them in its writeItem step.
constexpr char kActionInserted = 'I';

} // namespace

void CDbManagerBase::ApplyDefaultChangeWords(int kind, DWORD& fieldMask, DWORD& changeFlags)
{
    // The defaults come in only when both words are zero. With a mask of 0 and flags of 1 the
    // caller's words stay as they are, because a zero mask alone can be meant.
    if (fieldMask == 0 && changeFlags == 0)
        GetDefaultChangeWords(kind, fieldMask, changeFlags);
}

bool CDbManagerBase::IsItemUserAllowed(const CBaseObj& item) const
{
    return item.GetCurrentUser() == GetConnection().GetUser();
}

void CDbManagerBase::WriteChangeLog(CDbTransaction& tr, const CBaseObj& item, char action, const CString& name)
{
    // While an import log is set, inserts are collected there instead of each writing a log row.
    // Other actions, such as the 'U' of an update, still reach DbExec_I_LOG2.
    if (m_importChangeLog != nullptr && action == kActionInserted) {
        m_importChangeLog->AddInsertedItem(item);
        return;
    }
    DbExec_I_LOG2(&GetConnection(), &tr, item.GetUid(), item.GetKind(), nullptr, action, name);
}

void CDbManagerBase::TakeAllowedFlag(CBaseObj& item) const
{
    if (IsItemUserAllowed(item))
        item.SetLoadFlags(itemload::kUserAllowed);
    else
        item.ClearLoadFlags(itemload::kUserAllowed);
}

void CDbManagerBase::InsertItemIn(CDbTransaction& tr, CBaseObj& item, DWORD fieldMask, DWORD changeFlags,
                                  const ItemSaveSteps& steps)
{
    ApplyDefaultChangeWords(item.GetKind(), fieldMask, changeFlags);
    PrepareItemForSave(item, int(fieldMask), int(changeFlags));
    // Every kind takes the flag on insert, as every kind does on update, so a new item never carries
    // the answer of another user's copy.
    TakeAllowedFlag(item);
    // A GUID that the item already carries is kept, so an item that arrives with an identity does
    // not get a second one.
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
    // The time that writeItem delivered is kept only if no later step could have made it stale. A
    // contact insert sets writeChildRows, for example, so its time is read again here.
    const bool stampedAgain = !steps.writeItemGivesModified || steps.writeChildRows || steps.writeReminder ||
                              !item.GetAttachments().IsEmpty() || !item.GetLinkedItems().IsEmpty();
    if (stampedAgain) {
        FILETIME modified{};
        DbExec_BASE(&GetConnection(), &tr, item.GetUid(), modified);
        item.SetModified(modified);
    }
    WriteChangeLog(tr, item, kActionInserted, item.GetStoredName());
    item.SetLoadFlags(itemload::kHeldInFull);
    const CString writer = steps.modifier != nullptr ? *steps.modifier : GetConnection().GetUser();
    item.SetUserCreated(writer);
    item.SetUserModified(writer);
    if (GetConnection().GetUser() == item.GetUserOwner())
        item.SetLoadFlags(itemload::kOwner);
}

void CDbManagerBase::UpdateItemIn(CDbTransaction& tr, CBaseObj& item, DWORD fieldMask, DWORD changeFlags,
                                  const ItemSaveSteps& steps)
{
    ApplyDefaultChangeWords(item.GetKind(), fieldMask, changeFlags);
    PrepareItemForSave(item, int(fieldMask), int(changeFlags));
    // The uid is taken before any step runs, so the lock removed at the end is the one placed
    // below. With a uid of 0 no removal is attempted.
    const int entryUid = item.GetUid();
    int deleted = 0;
    // Copied before the steps can change the item. The lock gets this time only when
    // lockChecksModified is set, otherwise a null pointer.
    const FILETIME copyModified = item.GetModified();
    DbExec_I_LOCK(&GetConnection(), &tr, entryUid, item.GetKind(), COleDateTime(), FALSE,
                  steps.acceptDeleted ? TRUE : FALSE, deleted, steps.lockChecksModified ? &copyModified : nullptr);
    if (steps.writeItem)
        steps.writeItem(tr, fieldMask, changeFlags);
    DbReplaceCategories(&GetConnection(), &tr, item, fieldMask, changeFlags);
    if (steps.writeAttachments)
        steps.writeAttachments(tr, fieldMask, changeFlags);
    if (steps.writeLinkedItems)
        steps.writeLinkedItems(tr, fieldMask, changeFlags);
    TakeAllowedFlag(item);
    if (steps.writeReminder)
        steps.writeReminder(tr, fieldMask, changeFlags);
    // The flag works for one save: it is cleared after the read, so the next update takes the
    // other branch unless it is set again.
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
