// The folder changes the user makes in the navigation trees: a name edited in place, a folder dragged
// onto another in the Folders tree (moved, moved into the Deleted Items folder, or restored out of it)
// and the Delete key. The item manager stores each change; the program's folder tree follows it and the
// trees are made again from it, keeping their active folders and what was expanded.
#include "ui/navigation/CNavigationBar.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FolderChangeNotice.h"
#include "ui/extensions/IMainFrame.h"

namespace {

// The main window's request after the Folders tree changed: open its active folder again.
constexpr WPARAM kFoldersChanged = CNavigationTreeCtrl::kOpenFolderFocus;
// ... after a group tree changed.
constexpr WPARAM kGroupsChanged = 19;
// The reload of a folder change that makes the trees again.
constexpr int kRebuildReason = 1;
constexpr int kDeletedItemsType = foldertype::kAnyItem;

bool IsAncestorElement(const CDbTreeFolderElem& ancestor, const CDbTreeFolderElem* element)
{
    for (; element; element = element->GetParent())
        if (element == &ancestor)
            return true;
    return false;
}

} // namespace

void CNavigationBar::WarnSameNameInDestination(HWND owner)
{
    WarningMessageBox(CString(u"A folder with the same name already exists in the destination folder.\n\n"
                              u"Rename the folder, and then move it again."),
                      owner);
}

bool CNavigationBar::IsDatabaseReadOnly() const
{
    return !m_items || m_items->GetDbManager().IsReadOnly();
}

BOOL CNavigationBar::RenameTreeItem(const CCtrlTreeFolderElem& renamed)
{
    if (!m_items)
        return FALSE;
    HRESULT hr = 0;
    if (renamed.m_itemKind == treeitemkind::kFolderGroup) {
        CDbFolderGroupObj group;
        group.m_uid = renamed.m_uid;
        group.m_name = renamed.m_name;
        group.m_sectionType = renamed.m_folderType;
        hr = m_items->UpdateFolderGroup(group);
    } else if (renamed.m_itemKind == treeitemkind::kFolder) {
        hr = m_items->RenameFolder(renamed.m_uid, renamed.m_name);
        if (hr == QRVN_E_PROC_DUPLICATE_NAME) {
            // The database compares sibling names without case: it stored nothing, the old name stays.
            WarningMessageBox(CString(u"A folder with this name already exists. Use another name."), m_hWnd);
            return FALSE;
        }
    } else {
        hr = QRVN_S_NOTHING_DONE;
    }
    if (hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return FALSE;
    }
    if (renamed.m_itemKind == treeitemkind::kFolder && m_storage)
        if (CDbTreeFolderElem* element = m_storage->FindByUid(renamed.m_uid))
            element->SetName(renamed.m_name);
    UpdateFolderNameInTrees(renamed);
    // Open editors show the folder's new name in their folder boxes.
    if (renamed.m_itemKind == treeitemkind::kFolder)
        NotifyFoldersChanged();
    if (IMainFrame* main = GetMainFrame())
        main->ReloadAfterFolderChange(0);
    return TRUE;
}

void CNavigationBar::UpdateFolderNameInTrees(const CCtrlTreeFolderElem& renamed)
{
    const bool group = renamed.m_itemKind == treeitemkind::kFolderGroup;
    for (int tab = 0; tab < 5; ++tab) {
        CNavigationTreeCtrl* tree = GetTreeOfTab(tab);
        if (!tree || !tree->GetSafeHwnd() || (group && !tree->IsGroupTree()))
            continue;
        HTREEITEM item = nullptr;
        if (group) {
            for (HTREEITEM root = tree->GetRootItem(); root && !item; root = tree->GetNextSiblingItem(root))
                if (const CCtrlTreeFolderElem* data = tree->GetFolderData(root);
                    data && data->m_itemKind == treeitemkind::kFolderGroup && data->m_uid == renamed.m_uid)
                    item = root;
        } else {
            item = tree->FindFolderItem(renamed.m_uid, FALSE);
        }
        CCtrlTreeFolderElem* data = tree->GetFolderData(item);
        if (!data)
            continue;
        data->m_name = renamed.m_name;
        tree->SetItemText(item, renamed.m_name);
        // Folders stand in name order below their parent; a group's folders keep the user's order.
        if (!tree->IsGroupTree() && tree->GetParentItem(item))
            tree->SortChildrenByName(tree->GetParentItem(item));
        tree->Invalidate();
    }
}

bool CNavigationBar::ReparentFolder(CDbTreeFolderElem& element, CDbTreeFolderElem& newParent)
{
    CDbTreeFolderElem* oldParent = element.GetParent();
    if (!oldParent) {
        QLOG_ERROR(E_FAIL, CString(u"A folder without parent cannot move"));
        return false;
    }
    if (CNavigationTreeCtrl::IsDeletedPlace(newParent))
        element.SetDeletedRecursive(true);
    else if (element.IsDeleted())
        element.SetDeletedRecursive(false);
    CDbTreeFolderElem* detached = oldParent->DetachChild(element.m_uid);
    if (!detached || !newParent.AddChild(detached)) {
        CString text;
        text.Format(u"The folder %d could not be moved below %d in the folder tree", element.m_uid, newParent.m_uid);
        QLOG_ERROR(E_FAIL, text);
        if (detached && !oldParent->AddChild(detached))
            delete detached;
        return false;
    }
    return true;
}

void CNavigationBar::RebuildAfterFolderChange()
{
    CDbManager* db = m_items ? &m_items->GetDbManager() : m_db;
    ReloadFolders(TRUE, db, kRebuildReason);
}

BOOL CNavigationBar::MoveFolderTo(CNavigationTreeCtrl& tree, HTREEITEM item, HTREEITEM target)
{
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    const CCtrlTreeFolderElem* onto = tree.GetFolderData(target);
    if (tree.GetSection() != CNavigationTreeCtrl::kFoldersSection || item == target || !data || !onto ||
        data->IsSystem() || data->m_rootType != folderroot::kAllFolders || !m_items || !m_storage)
        return FALSE;
    CDbTreeFolderElem* element = m_storage->FindByUid(data->m_uid);
    CDbTreeFolderElem* parent = m_storage->FindByUid(onto->m_uid);
    if (!element || !parent) {
        RebuildAfterMismatch();
        return FALSE;
    }
    if (IsAncestorElement(*element, parent)) {
        WarningMessageBox(CString(u"A folder cannot be moved into one of its subfolders."), m_hWnd);
        return FALSE;
    }
    if (const HRESULT hr = m_items->MoveFolder(element->m_uid, parent->m_uid); hr != 0) {
        if (hr == QRVN_E_PROC_DUPLICATE_NAME)
            WarnSameNameInDestination(m_hWnd);
        else
            ShowErrorCodeMessage(hr, m_hWnd);
        return FALSE;
    }
    if (!ReparentFolder(*element, *parent)) {
        RebuildAfterMismatch();
        return FALSE;
    }
    RebuildAfterFolderChange();
    // Open editors show the folder's new path (a restored one: a live folder again).
    NotifyFoldersChanged();
    return TRUE;
}

BOOL CNavigationBar::StoreGroupMove(int groupUid, int afterUid)
{
    if (!m_items)
        return FALSE;
    if (const HRESULT hr = m_items->MoveFolderGroup(groupUid, afterUid); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CNavigationBar::StoreFolderGroupMove(int folderUid, int afterUid, int groupUid, int fromGroupUid)
{
    if (!m_items)
        return FALSE;
    if (const HRESULT hr = m_items->MoveFolderToGroup(folderUid, afterUid, groupUid, fromGroupUid); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CNavigationBar::DeleteTreeItem(CNavigationTreeCtrl& tree, HTREEITEM item, BOOL permanent)
{
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    if (!data || data->IsSystem() || data->m_rootType == folderroot::kGoogle || !m_items || !m_storage)
        return FALSE;
    if (data->m_itemKind == treeitemkind::kFolderGroup)
        return RemoveGroup(tree, item);
    if (data->m_itemKind != treeitemkind::kFolder)
        return FALSE;
    const CCtrlTreeFolderElem folder(*data);
    if (const CLogMan* log = GetAppLog(); log->IsOpen() && log->m_flushEachLine != 0)
        GetAppLog()->WriteLine(folder.m_name, 1, __FILE__, __LINE__);
    CString question;
    question.Format(permanent ? u"Are you sure you want to permanently delete the '%s' folder and all its contents?"
                              : u"Are you sure you want to move the '%s' folder and its contents into the "
                                u"'Deleted Items' folder?",
                    folder.m_name.GetString());
    if (::MessageBoxW(m_hWnd, question.GetString(), u"Quorvane", MB_YESNOCANCEL | MB_ICONWARNING) != IDYES)
        return FALSE;
    if (const HRESULT hr = m_items->DeleteFolder(folder.m_uid, permanent); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return FALSE;
    }
    CDbTreeFolderElem* element = m_storage->FindByUid(folder.m_uid);
    if (!element || !element->GetParent()) {
        RebuildAfterMismatch();
        return FALSE;
    }
    if (permanent) {
        element->GetParent()->DeleteChild(folder.m_uid);
    } else {
        const CCtrlTreeFolderElem* bin = m_foldersTree.GetFolderData(m_foldersTree.FindSystemFolderItem(kDeletedItemsType));
        CDbTreeFolderElem* deleted = bin ? m_storage->FindByUid(bin->m_uid) : nullptr;
        if (!deleted || !ReparentFolder(*element, *deleted)) {
            RebuildAfterMismatch();
            return FALSE;
        }
    }
    RebuildAfterFolderChange();
    // Open editors of items in the folder close.
    NotifyFoldersChanged();
    // The main window opens the active folder again (a group tree: its checked folders).
    if (tree.IsGroupTree())
        tree.PostRequest(kGroupsChanged, 0);
    else if (CNavigationTreeCtrl* active = GetActiveTreeCtrl())
        active->PostFolderRequest(kFoldersChanged);
    return TRUE;
}

// The database keeps the group's system folders in the system group and moves the others, each with its
// subtree, into Deleted Items; the program's folder tree is read again so that it holds what the
// database did, and the trees are made from it.
BOOL CNavigationBar::RemoveGroup(CNavigationTreeCtrl& tree, HTREEITEM item)
{
    const CCtrlTreeFolderElem group(*tree.GetFolderData(item));
    if (const CLogMan* log = GetAppLog(); log->IsOpen() && log->m_flushEachLine != 0)
        GetAppLog()->WriteLine(group.m_name, 1, __FILE__, __LINE__);
    CString question;
    question.Format(u"Are you sure you want to remove the '%s' group and move its contents into the 'Deleted Items' "
                    u"folder?",
                    group.m_name.GetString());
    if (::MessageBoxW(m_hWnd, question.GetString(), u"Quorvane", MB_YESNOCANCEL | MB_ICONWARNING) != IDYES)
        return FALSE;
    if (const HRESULT hr = m_items->DeleteFolderGroup(group.m_uid); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return FALSE;
    }
    RebuildAfterMismatch();
    NotifyFoldersChanged();
    tree.PostRequest(kGroupsChanged, 0);
    return TRUE;
}

void CNavigationBar::DeleteSelectedFolder(CNavigationTreeCtrl& tree)
{
    if (IsDatabaseReadOnly())
        return;
    const HTREEITEM item = tree.GetSelectedItem();
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    // Only folders go this way (removing a whole group is not offered here).
    if (!data || data->IsSystem() || data->m_itemKind != treeitemkind::kFolder ||
        data->m_rootType != folderroot::kAllFolders) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    DeleteTreeItem(tree, item, data->IsDeleted() || shift);
}
