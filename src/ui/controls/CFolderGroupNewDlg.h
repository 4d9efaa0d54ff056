// CFolderGroupNewDlg: "Create New Folder Group": the name of a new group of the active navigation
// tree. A blank name, or the name of a group there already (in any case), is refused; the item
// manager creates the group, and a name a predefined group holds is refused as the database answers.
#pragma once

#include "items/CDbFolderGroupObj.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/LibraryExport.h"

#include <vector>

class CItemObjMan;

constexpr UINT IDD_FOLDER_GROUP_NEW = 30871;

class QRVN_UICONTROLS_EXPORT CFolderGroupNewDlg : public CDialogSpecial {
    DECLARE_DYNAMIC(CFolderGroupNewDlg)
public:
    explicit CFolderGroupNewDlg(CItemObjMan& items, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Filled by the caller before DoModal: the names taken, the group's section and folder type.
    std::vector<CString> m_takenNames;
    // After IDOK the group holds its uid.
    CDbFolderGroupObj m_group;

private:
    CItemObjMan& m_items;
};
