/*
 * Adapts the folder selection dialog to moving or copying one folder: the constructor makes that
 * folder the given and the selected one, and OnInitDialog marks it in the tree and words the
 * texts.
 */
#include "ui/controls/CMoveCopyFolderToFolderDlg.h"

CMoveCopyFolderToFolderDlg::CMoveCopyFolderToFolderDlg(CItemObjMan& items, const CFolderInfo& folder, BOOL copy,
                                                       CWnd* parent)
    : CFolderSelectDlg(items, TRUE, TRUE, FALSE, TRUE, folderselect::kAnyType, folderselect::kAnyType, parent),
      m_copy(copy)
{
    m_givenFolder.CopyFolderInfo(folder);
    m_selectedFolder.m_uid = folder.m_uid;
}

BOOL CMoveCopyFolderToFolderDlg::OnInitDialog()
{
    if (!CFolderSelectDlg::OnInitDialog())
        return FALSE;
    // Without a uid and a definite type there is no folder to work on, so the choice is disabled
    // before anything is marked.
    if (m_givenFolder.m_uid == 0 || m_givenFolder.m_folderType == folderselect::kAnyType) {
        DisableChoice();
        return FALSE;
    }
    if (HTREEITEM moved = m_tree.FindItemByUid(m_givenFolder.m_uid)) {
        // TVIS_BOLD is also the mask, so the item's other state bits stay as they are.
        m_tree.SetItemState(moved, TVIS_BOLD, TVIS_BOLD);
        m_tree.SelectItem(moved);
    }
    const char16_t* verb = m_copy ? u"Copy" : u"Move";
    CString caption;
    caption.Format(u"%s %s", verb, u"Folder");
    SetWindowText(caption);
    CString prompt;
    prompt.Format(u"%s the selected %s to the folder:", verb, u"folder");
    SetDlgItemText(IDC_FOLDER_SELECT_PROMPT, prompt);
    return TRUE;
}
