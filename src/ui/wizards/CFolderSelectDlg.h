// CFolderSelectDlg: "Select Folder" (30901), the folder picker of the wizards: the folder tree of the
// local folders (every root with allRoots), its item folders expanded, the choice held to the required
// folder type (3 to 6; 254 any). Deleted folders, folders of another type and read-only folders are
// refused with a warning and the dialog stays open. After OK m_selectedUid is the chosen folder.
#pragma once

#include "controls/CTreeCtrl.h"
#include "framework/CDialog.h"
#include "ui/wizards/LibraryExport.h"

class CDbTreeFolderElem;

class QRVN_UIWIZARDS_EXPORT CFolderSelectDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30901;
    static constexpr int kTree = 1533;
    static constexpr int kAnyType = 254;

    CFolderSelectDlg(BOOL allowType0, BOOL allowType1, BOOL allRoots, BOOL showDeletedItems, int newFolderType,
                     int requiredType, CWnd* parent);

    void SetFolderTree(const CDbTreeFolderElem* tree) { m_folderTree = tree; }
    // The selected folder's checks; true (and m_selectedUid set) when it may be chosen.
    virtual bool ValidateSelection();
    BOOL OnInitDialog() override;
    void OnOK() override;
    CTreeCtrl& Tree() { return m_tree; }

    int m_selectedUid = 0; // in: preselected; out: the choice

private:
    bool Fill();
    bool Insert(const CDbTreeFolderElem& folder, HTREEITEM parent);
    HTREEITEM FindItem(HTREEITEM from, int uid) const;

    BOOL m_allowType0;
    BOOL m_allowType1;
    BOOL m_allRoots;
    BOOL m_showDeletedItems;
    int m_newFolderType;
    int m_requiredType;
    const CDbTreeFolderElem* m_folderTree = nullptr;
    CTreeCtrl m_tree;
};
