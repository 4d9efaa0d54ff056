// CMoveCopyFolderToFolderDlg: "Move Folder": the new parent of a folder the navigation pane moves,
// among the program's own folders (Deleted Items included). The moved folder is shown in bold and
// selected first; the pane moves it after OK.
#pragma once

#include "ui/controls/CFolderSelectDlg.h"

class QRVN_UICONTROLS_EXPORT CMoveCopyFolderToFolderDlg : public CFolderSelectDlg {
public:
    // The folder being moved (uid, flags, folder type); copy 1 words the dialog for a copy.
    CMoveCopyFolderToFolderDlg(CItemObjMan& items, const CFolderInfo& folder, BOOL copy, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

private:
    BOOL m_copy;
};
