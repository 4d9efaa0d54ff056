// The navigation pane's expanded folders and folder groups, stored per user so that the pane opens
// as the user left it.

#include "dbman/CDbManager.h"

#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "db/LogDbStatus.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/base/Exceptions.h"
#include "procs/DbFolderGroups.h"
#include "procs/DbFolders.h"

#include <new>

namespace {

// The contacts' group of synchronized folders whose first member carries this group word keeps the
// member's expanded state in the profile rather than in the database.
constexpr int kContactGroupProfileWord = 3;

bool IsExpanded(const INavigationTree& tree, NavigationTreeItem item)
{
    return (tree.GetItemState(item) & kNavigationItemExpanded) != 0;
}

void SetExpandedFlag(CFolderInfo& record, bool expanded)
{
    if (expanded)
        record.m_flags |= kFolderFlagExpanded;
    else
        record.m_flags &= ~kFolderFlagExpanded;
}

// The contacts' group tree: a synchronized-folders group (root type 101) whose first member has the
// group word 3 gives that member's expanded state to the profile ("Contacts", "EG").
void SaveContactGroupProfileState(const INavigationTree& tree, NavigationTreeItem item)
{
    const CFolderInfo* record = tree.GetItemRecord(item);
    if (record == nullptr || record->m_rootType != folderroot::kGoogle)
        return;
    const NavigationTreeItem child = tree.GetFirstChild(item);
    if (child == nullptr)
        return;
    const auto* member = dynamic_cast<const CDbFolderObj*>(tree.GetItemRecord(child));
    if (member == nullptr || member->m_groupUid != kContactGroupProfileWord)
        return;
    WriteProfileInt(u"Contacts", u"EG", IsExpanded(tree, child) ? int(kNavigationItemExpanded) : 0);
}

} // namespace

HRESULT CDbManager::SaveNavigationTreeState(INavigationPane& pane)
{
    // The pane's state is saved again at its next change, so a failure is only the result: the steps
    // have logged it where it happened.
    try {
        CDbTransaction tr; // rolls back on the way out unless committed
        if (tr.Start(GetConnection().GetHandlePtr(), TransactionMode::WriteNoWait) != 0)
            ThrowDbStatus(tr, __FILE__, __LINE__);
        SaveNavigationTreeStateIn(tr, pane);
        if (tr.Commit() != 0)
            ThrowDbStatus(tr, __FILE__, __LINE__);
        return 0;
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        delete status;
        return code;
    } catch (CMemoryException* e) {
        e->Delete();
        return QRVN_E_OUT_OF_MEMORY;
    } catch (const std::bad_alloc&) {
        return QRVN_E_OUT_OF_MEMORY;
    } catch (CException* e) {
        e->Delete();
        return QRVN_E_UNEXPECTED_EXCEPTION;
    } catch (...) {
        return QRVN_E_UNEXPECTED_EXCEPTION;
    }
}

void CDbManager::SaveNavigationTreeStateIn(CDbTransaction& tr, INavigationPane& pane)
{
    INavigationTree& folders = pane.GetFolderTree();
    for (NavigationTreeItem item = folders.GetFirstItem(); item != nullptr; item = folders.GetNextSibling(item))
        SaveFolderExpandState(tr, folders, item);

    for (int index = 0; index < INavigationPane::kGroupTreeCount; ++index) {
        INavigationTree& groups = pane.GetGroupTree(index);
        if (!groups.IsInUse())
            continue;
        for (NavigationTreeItem item = groups.GetFirstItem(); item != nullptr; item = groups.GetNextSibling(item)) {
            CFolderInfo* record = groups.GetItemRecord(item);
            if (record == nullptr)
                continue;
            SetExpandedFlag(*record, IsExpanded(groups, item));
            DbExec_IU_FOLDERGROUPU_EXPAND(&GetConnection(), &tr, record->m_uid, record->m_flags & kFolderFlagExpanded);
            if (index == INavigationPane::kContactGroupTree)
                SaveContactGroupProfileState(groups, item);
        }
    }
}

void CDbManager::SaveFolderExpandState(CDbTransaction& tr, INavigationTree& tree, NavigationTreeItem item)
{
    CFolderInfo* record = tree.GetItemRecord(item);
    if (record == nullptr)
        return;
    const bool expanded = IsExpanded(tree, item);
    SetExpandedFlag(*record, expanded);
    // The application's tree is what the next folder-settings save writes: it must not undo this.
    CDbTreeFolderStorage* folders = m_host ? m_host->GetFolderTree() : nullptr;
    if (CDbTreeFolderElem* element = folders ? folders->FindByUid(record->m_uid) : nullptr) {
        SetExpandedFlag(*element, expanded);
        element->m_expanded = expanded ? 1 : 0;
    }
    DbExec_IU_FOLDERU_EXPAND(&GetConnection(), &tr, record->m_uid, record->m_flags & kFolderFlagExpanded);
    // A collapsed folder hides its children: what they had stays stored.
    if (!expanded)
        return;
    for (NavigationTreeItem child = tree.GetFirstChild(item); child != nullptr; child = tree.GetNextSibling(child))
        SaveFolderExpandState(tr, tree, child);
}
