/*
 * Shows the folder tree and lets the user pick a folder that meets the caller's conditions. Fill
 * and Insert build the tree view from m_folderTree, storing each folder's uid as the item's data;
 * FindItem and ValidateSelection use that uid to get from a folder to its item and back.
 * m_folderTree must be set before the dialog is initialised, or the tree stays empty.
 * m_selectedUid is both the folder selected at the start and the result after OK.
 */
#include "ui/wizards/CFolderSelectDlg.h"

#include "controls/ButtonControl.h"
#include "controls/TreeViewStyles.h"
#include "core/log/CLogMan.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CDbTreeFolderElem.h"
#include "ui/wizards/WizardTools.h"

CFolderSelectDlg::CFolderSelectDlg(BOOL allowType0, BOOL allowType1, BOOL allRoots, BOOL showDeletedItems,
                                   int newFolderType, int requiredType, CWnd* parent)
    : CDialog(kTemplateId, parent), m_allowType0(allowType0), m_allowType1(allowType1), m_allRoots(allRoots),
      m_showDeletedItems(showDeletedItems), m_newFolderType(newFolderType), m_requiredType(requiredType)
{
    wizard::RegisterControlClasses();
}

BOOL CFolderSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_tree.SubclassDlgItem(kTree, this);
    if (!Fill())
        QLOG_LINE(u"The folder tree could not be shown", 3);
    // 255 as the new folder type hides button 1032.
    if (m_newFolderType == 255)
        if (HWND button = ::GetDlgItem(m_hWnd, 1032))
            ::ShowWindow(button, SW_HIDE);
    GotoDlgCtrl(&m_tree);
    // FALSE tells the dialog manager to leave the focus on the tree, where it was just set.
    return FALSE;
}

bool CFolderSelectDlg::Fill()
{
    m_tree.DeleteAllItems();
    if (!m_folderTree)
        return false;
    for (int i = 0; i < m_folderTree->GetChildCount(); ++i) {
        const CDbTreeFolderElem* root = m_folderTree->GetChildAt(i);
        // Roots without children are left out, and unless m_allRoots is set so are those of a type
        // other than kAllFolders.
        if (root->GetChildCount() == 0 || (!m_allRoots && root->m_rootType != folderroot::kAllFolders))
            continue;
        if (!Insert(*root, TVI_ROOT))
            return false;
    }
    HTREEITEM first = m_tree.GetRootItem();
    // The wanted folder may not be in the tree, for instance when its type is not shown; the first
    // root is then selected instead.
    HTREEITEM chosen = m_selectedUid ? FindItem(first, m_selectedUid) : nullptr;
    // The view is put at the top first, and EnsureVisible then scrolls only when the chosen item
    // is out of sight.
    if (first)
        m_tree.SelectSetFirstVisible(first);
    if (chosen || first)
        m_tree.SelectItem(chosen ? chosen : first);
    if (chosen)
        m_tree.EnsureVisible(chosen);
    return true;
}

// Adds the folder and, by recursion, its children. A failure at any depth returns false all the
// way up and ends Fill, with the items added so far left in the tree.
bool CFolderSelectDlg::Insert(const CDbTreeFolderElem& folder, HTREEITEM parent)
{
    HTREEITEM item = m_tree.InsertItem(folder.GetName(), parent);
    if (!item || !m_tree.SetItemData(item, uintptr_t(folder.m_uid))) {
        QLOG_ERROR(HRESULT(1), u"A folder could not be added to the tree");
        return false;
    }
    for (int i = 0; i < folder.GetChildCount(); ++i) {
        const CDbTreeFolderElem* child = folder.GetChildAt(i);
        const int type = child->m_folderType;
        // The type and state tests apply to children; the roots were chosen by Fill. A child
        // skipped below takes its whole subtree with it, as the recursion never enters it.
        const bool shown = type == 1 || (type >= foldertype::kEvents && type <= foldertype::kTasks) ||
                           (type == foldertype::kAnyItem && m_showDeletedItems);
        if (child->m_kind == folderkind::kLinkedFolder || !shown || child->IsDeleted())
            continue;
        if (!Insert(*child, item))
            return false;
    }
    // Done after the children are in, since an item without children cannot be expanded.
    m_tree.Expand(item, TVE_EXPAND);
    return true;
}

// Searches depth first through the item, its children and its following siblings. A null start
// gives null, which ends the recursion at leaves and covers an empty tree.
HTREEITEM CFolderSelectDlg::FindItem(HTREEITEM from, int uid) const
{
    for (HTREEITEM item = from; item; item = m_tree.GetNextSiblingItem(item)) {
        if (int(m_tree.GetItemData(item)) == uid)
            return item;
        if (HTREEITEM found = FindItem(m_tree.GetChildItem(item), uid))
            return found;
    }
    return nullptr;
}

bool CFolderSelectDlg::ValidateSelection()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    // The uid is looked up in the folder tree again, so no selection, no tree and a uid no longer
    // found all end in the same message.
    const CDbTreeFolderElem* folder = item && m_folderTree ? m_folderTree->FindByUid(int(m_tree.GetItemData(item))) : nullptr;
    if (!folder) {
        WarningMessageBox(u"Please select a folder.", m_hWnd);
        return false;
    }
    // A deleted folder is refused unless its type is kAnyItem.
    if (folder->IsDeleted() && folder->m_folderType != foldertype::kAnyItem) {
        WarningMessageBox(u"Please select the \"Deleted Items\" folder to delete the current folder.", m_hWnd);
        return false;
    }
    // With kAnyType just the types 0 and 1 can be refused, each by its own flag. A required type
    // must match exactly, and the folder must also be writable, since items are to be saved there.
    if (m_requiredType == kAnyType) {
        if ((folder->m_folderType == 0 && !m_allowType0) || (folder->m_folderType == 1 && !m_allowType1)) {
            WarningMessageBox(u"Please select a folder.", m_hWnd);
            return false;
        }
    } else {
        if (folder->m_folderType != m_requiredType) {
            static const char16_t* const kTypeNames[] = {u"Calendar", u"Contacts", u"Notes", u"Tasks"};
            CString text;
            // The names follow the order of the folder types from kEvents on: kEvents gives index
            // 0, "Calendar", and kEvents + 3 gives "Tasks". Any other type leaves the name empty
            // instead of reading past the array.
            const int index = m_requiredType - foldertype::kEvents;
            text.Format(u"Please select a %s folder.", index >= 0 && index < 4 ? kTypeNames[index] : u"");
            WarningMessageBox(text, m_hWnd);
            return false;
        }
        if (folder->IsReadOnly()) {
            WarningMessageBox(u"Please select another folder.\nYou cannot save items to the read-only folder.", m_hWnd);
            return false;
        }
    }
    // Written only after every check, so a refused OK keeps the earlier uid.
    m_selectedUid = folder->m_uid;
    return true;
}

void CFolderSelectDlg::OnOK()
{
    if (ValidateSelection())
        EndDialog(IDOK);
}
