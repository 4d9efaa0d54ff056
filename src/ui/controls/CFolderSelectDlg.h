// CFolderSelectDlg: "Select Folder": one folder of the program's folder tree under the caller's rules:
// which roots and folder types are shown, the folder type the choice must have (or any), whether a
// folder may be made on the spot ("Make New Folder..."). OK accepts only a choice that passes
// ValidateSelection, which its purposes (moving a folder, moving or copying items) extend; each refusal
// is a warning and the dialog stays open.
#pragma once

#include "items/CFolderInfo.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/CFolderDialogTreeCtrl.h"
#include "ui/controls/LibraryExport.h"

#include <functional>

class CDbTreeFolderElem;
class CItemObjMan;

constexpr UINT IDD_FOLDER_SELECT = 30901;
constexpr UINT IDC_FOLDER_SELECT_PROMPT = 1534;
constexpr UINT IDC_FOLDER_SELECT_TREE = 1533;
constexpr UINT IDC_FOLDER_SELECT_NEW = 1032;

namespace folderselect {
constexpr int kAnyType = 254;     // requiredType: any; newFolderType: the selected folder's type
constexpr int kNoNewFolder = 255; // newFolderType: the button is hidden
} // namespace folderselect

class QRVN_UICONTROLS_EXPORT CFolderSelectDlg : public CDialogSpecial {
    DECLARE_DYNAMIC(CFolderSelectDlg)
public:
    CFolderSelectDlg(CItemObjMan& items, BOOL allowType0, BOOL allowType1, BOOL allRoots, BOOL showDeletedItems,
                     int newFolderType, int requiredType, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Checks the selected folder and, when it passes, copies it into m_selectedFolder.
    virtual bool ValidateSelection();

    // Told of a folder made with "Make New Folder..." (the navigation pane adds it to its trees).
    std::function<void(const CDbTreeFolderElem& folder)> m_onFolderCreated;
    // The folder being moved or restored (the caller fills uid, flags and folder type).
    CFolderInfo m_givenFolder;
    // Its uid, when set, is selected first; after IDOK the chosen folder.
    CFolderInfo m_selectedFolder;
    CFolderDialogTreeCtrl& GetTree() { return m_tree; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Fills the tree; FALSE when an item could not be inserted (the dialog then ends with IDABORT).
    BOOL FillTree();
    // Empties the tree and disables it, the new-folder button and OK (nothing to choose).
    void DisableChoice();
    void OnMakeNewFolder();
    bool ChildShown(const CDbTreeFolderElem& child) const;

    CItemObjMan& m_items;
    BOOL m_allowType0;
    BOOL m_allowType1;
    BOOL m_allRoots;
    BOOL m_showDeletedItems;
    int m_newFolderType;
    int m_requiredType;
    CFolderDialogTreeCtrl m_tree;
};

// The noun of a folder type in "Please select a %s folder.": "Calendar", "Contacts", "Notes", "Tasks";
// empty for any other type.
QRVN_UICONTROLS_EXPORT CString FolderTypeNoun(int folderType);
