/*
 * Shows the program's folders as a tree and yields one that meets the caller's rules. The
 * constructor stores the rules; FillTree and ChildShown use them to pick what is shown, and
 * ValidateSelection tests the selected record on OK and copies it into m_selectedFolder.
 * OnMakeNewFolder runs the new-folder dialog, looks the result up in the folder storage and adds
 * that one item without refilling the tree.
 */
#include "ui/controls/CFolderSelectDlg.h"

#include "core/log/CLogMan.h"
#include "core/windowing/MessageBoxes.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/controls/CFolderNewDlg.h"

IMPLEMENT_DYNAMIC(CFolderSelectDlg, CDialogSpecial)

CString FolderTypeNoun(int folderType)
{
    switch (folderType) {
    case foldertype::kEvents: return u"Calendar";
    case foldertype::kContacts: return u"Contacts";
    case foldertype::kNotes: return u"Notes";
    case foldertype::kTasks: return u"Tasks";
    // ValidateSelection takes the empty text as the sign of an unknown required type.
    default: return CString();
    }
}

CFolderSelectDlg::CFolderSelectDlg(CItemObjMan& items, BOOL allowType0, BOOL allowType1, BOOL allRoots,
                                   BOOL showDeletedItems, int newFolderType, int requiredType, CWnd* parent)
    : CDialogSpecial(IDD_FOLDER_SELECT, parent), m_items(items), m_allowType0(allowType0), m_allowType1(allowType1),
      m_allRoots(allRoots), m_showDeletedItems(showDeletedItems), m_newFolderType(newFolderType),
      m_requiredType(requiredType)
{
}

// Google contact groups and the calendar's own notes and tasks are no places to choose.
bool CFolderSelectDlg::ChildShown(const CDbTreeFolderElem& child) const
{
    // The kind is tested first, so a linked folder is hidden whatever its type. Hiding a folder
    // hides everything below it, because InsertElement does not descend into a rejected child.
    if (child.m_kind == folderkind::kLinkedFolder)
        return false;
    const int type = child.m_folderType;
    return type == 1 || (type >= foldertype::kEvents && type <= foldertype::kTasks) ||
           (type == foldertype::kAnyItem && m_showDeletedItems);
}

BOOL CFolderSelectDlg::FillTree()
{
    m_tree.DeleteAllFolders();
    const CDbTreeFolderStorage& storage = m_items.GetFolderTreeStorage();
    const auto shown = [this](const CDbTreeFolderElem& child) { return ChildShown(child); };
    for (int i = 0; i < storage.GetChildCount(); ++i) {
        const CDbTreeFolderElem& root = *storage.GetChildAt(i);
        // Roots do not pass through ChildShown. One without children is left out, and without
        // m_allRoots only the kAllFolders root remains.
        if (root.GetChildCount() == 0 || (!m_allRoots && root.m_rootType != folderroot::kAllFolders))
            continue;
        if (!m_tree.InsertElement(TVI_ROOT, root, shown, 0))
            return FALSE;
    }
    // The selection waits until the tree is complete, which is why InsertElement was given uid 0.
    m_tree.SelectAfterFill(m_selectedFolder.m_uid);
    return TRUE;
}

BOOL CFolderSelectDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_tree.SubclassDlgItem(IDC_FOLDER_SELECT_TREE, this);
    if (!FillTree()) {
        EndDialog(IDABORT);
        return FALSE;
    }
    if (m_newFolderType == folderselect::kNoNewFolder)
        if (CWnd* button = GetDlgItem(IDC_FOLDER_SELECT_NEW))
            button->ShowWindow(SW_HIDE);
    return TRUE;
}

void CFolderSelectDlg::DisableChoice()
{
    // With the tree empty nothing is selected, so ValidateSelection fails as well.
    m_tree.DeleteAllFolders();
    m_tree.EnableWindow(FALSE);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (UINT id : {UINT(IDC_FOLDER_SELECT_NEW), UINT(IDOK)})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(FALSE);
}

bool CFolderSelectDlg::ValidateSelection()
{
    const CFolderInfo* selected = m_tree.GetSelectedFolder();
    if (!selected)
        return false;
    // Restoring a deleted folder to a deleted place is refused first. If the given folder is not
    // deleted, the next test lets only a deleted kAnyItem folder through: a deleted folder of type
    // 4 is refused there.
    if (selected->IsDeleted()) {
        if (m_givenFolder.IsDeleted()) {
            WarningMessageBox(CString(u"Please select a non-deleted folder to restore the deleted folder."), m_hWnd);
            return false;
        }
    }
    if (selected->IsDeleted() && selected->m_folderType != foldertype::kAnyItem) {
        WarningMessageBox(CString(u"Please select the \"Deleted Items\" folder to delete the current folder."), m_hWnd);
        return false;
    }
    // When any type will do, only types 0 and 1 depend on the caller's permission. The read-only
    // test further down belongs to a required type.
    if (m_requiredType == folderselect::kAnyType) {
        if ((selected->m_folderType == 0 && !m_allowType0) || (selected->m_folderType == 1 && !m_allowType1)) {
            WarningMessageBox(CString(u"Please select a folder."), m_hWnd);
            return false;
        }
    } else if (selected->m_folderType != m_requiredType) {
        const CString noun = FolderTypeNoun(m_requiredType);
        if (noun.IsEmpty()) {
            QLOG_ERROR(E_INVALIDARG, CString(u"A folder selection asked for an unknown folder type"));
            return false;
        }
        CString text;
        text.Format(u"Please select a %s folder.", noun.GetString());
        WarningMessageBox(text, m_hWnd);
        return false;
    } else if (selected->IsReadOnly()) {
        WarningMessageBox(CString(u"Please select another folder.\nYou cannot save items to the read-only folder."),
                          m_hWnd);
        return false;
    }
    // A copy is kept because the selected record belongs to the tree and goes with it.
    m_selectedFolder.CopyFolderInfo(*selected);
    return true;
}

void CFolderSelectDlg::OnOK()
{
    if (ValidateSelection())
        CDialogSpecial::OnOK();
}

BOOL CFolderSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_FOLDER_SELECT_NEW && HIWORD(wParam) == BN_CLICKED) {
        OnMakeNewFolder();
        return TRUE;
    }
    return CDialogSpecial::OnCommand(wParam, lParam);
}

void CFolderSelectDlg::OnMakeNewFolder()
{
    const CFolderInfo* selected = m_tree.GetSelectedFolder();
    if (!selected)
        return;
    int type = m_newFolderType;
    // The selected folder's type is taken, or the given folder's when that is 0: selected 5 gives
    // 5, selected 0 with given 6 gives 6. A container's type 1 is passed on, and CFolderNewDlg
    // turns it into contacts.
    if (type == folderselect::kAnyType)
        type = selected->m_folderType != 0 ? selected->m_folderType : m_givenFolder.m_folderType;
    CFolderNewDlg dialog(m_items, m_newFolderType == folderselect::kAnyType, selected->m_uid, type, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The parent is read from the storage and not from this tree's selection, since another place
    // may have been chosen in the new-folder dialog.
    const CDbTreeFolderElem* created = m_items.GetFolderTreeStorage().FindByUid(dialog.GetNewFolder().m_uid);
    const CDbTreeFolderElem* parent = created ? created->GetParent() : nullptr;
    if (m_onFolderCreated && created)
        m_onFolderCreated(*created);
    // A root entry that has no item here is replaced by the first top-level item. Any other parent
    // without an item gives null and leads to the error branch below.
    HTREEITEM parentItem = !parent ? nullptr
                           : parent->m_kind == folderkind::kRootEntry && !m_tree.FindItemByUid(parent->m_uid)
                               ? m_tree.GetRootItem()
                               : m_tree.FindItemByUid(parent->m_uid);
    HTREEITEM item = parentItem ? m_tree.InsertRecord(parentItem, created->GetName(), *created) : nullptr;
    if (!item) {
        QLOG_ERROR(E_FAIL, CString(u"The new folder could not be shown in the folder selection"));
        EndDialog(IDABORT);
        return;
    }
    // Expanding follows the insertion, as a parent that had no children before could not be
    // expanded.
    m_tree.Expand(parentItem, TVE_EXPAND);
    m_tree.EnsureVisible(item);
    m_tree.SelectItem(item);
}
