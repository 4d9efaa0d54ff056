// CFolderNewDlg: "Create New Folder": a name, the item type and the place in the program's own
// folders (the local root's tree). OK checks the name (blank, or a sibling's name in any case, is
// refused), gives the folder the next palette colours and its type's display settings, and has the
// item manager create it; the folder then stands in the program's folder tree too. The navigation
// pane's new-folder command and the folder selection's "Make New Folder..." open it.
#pragma once

#include "controls/CComboBox.h"
#include "items/CDbTreeFolderElem.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/CFolderDialogTreeCtrl.h"
#include "ui/controls/LibraryExport.h"

class CItemObjMan;

constexpr UINT IDD_FOLDER_NEW = 363;
constexpr UINT IDC_FOLDER_NAME = 1120;
constexpr UINT IDC_FOLDER_TYPE = 1006;
constexpr UINT IDC_FOLDER_NEW_TREE = 1525;

class QRVN_UICONTROLS_EXPORT CFolderNewDlg : public CDialogSpecial {
    DECLARE_DYNAMIC(CFolderNewDlg)
public:
    // A folder type outside 3..6 becomes 4 (contacts) and then no parent is preselected.
    CFolderNewDlg(CItemObjMan& items, BOOL enableType, int parentUid, int folderType, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After IDOK: the created folder (with its uid) and the parent it was created under.
    const CDbTreeFolderElem& GetNewFolder() const { return m_newFolder; }
    int GetParentUid() const { return m_parentUid; }
    int GetFolderType() const { return m_newFolder.m_folderType; }
    // The type combo box's item of a folder type (3 → 0, 5 → 2, 6 → 3, others 1) and back.
    static int TypeIndexOf(int folderType);
    static int FolderTypeOfIndex(int index);
    CFolderDialogTreeCtrl& GetTree() { return m_tree; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    BOOL FillTree();
    // The chosen name cleaned (tabs to blanks, trimmed) and written back to the field.
    CString TakeCleanName();
    // Whether a child of the parent item already carries the name (case ignored).
    bool SiblingHasName(HTREEITEM parent, const CString& name) const;
    void FillColors();
    void FillDisplaySettings();
    void OnTypeChosen();

    CItemObjMan& m_items;
    BOOL m_enableType;
    int m_parentUid;
    CDbTreeFolderElem m_newFolder;
    CFolderDialogTreeCtrl m_tree;
    CComboBox m_type;
    bool m_usedPalette = false;
};
