// CImportPageOutlookFolders: the Outlook folders page of the import wizard (30896): the folder tree of
// each chosen data file in a check-box tree, every row checked at first. Folders of a known item kind
// show their message count; folders of no known kind only appear above a typed one; the wastebasket
// never. Finish gives each data file the node ids of its checked rows, depth first in tree order.
#pragma once

#include "ui/wizards/CImportOutlookTreeCtrl.h"
#include "platform/base/CStringT.h"
#include "ui/wizards/CWizardPage.h"

#include <cstdint>

class CImportSheet;
namespace pst {
class IPstFolder;
}

class QRVN_UIWIZARDS_EXPORT CImportPageOutlookFolders : public CWizardPage {
public:
    static constexpr int kTree = 1533;

    explicit CImportPageOutlookFolders(CImportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;

    CImportOutlookTreeCtrl& Tree() { return m_tree; }
    // Lists the sheet's entry of the index under a data-file row; false when the file cannot be read.
    bool LoadDataFile(int index);
    // A row's text: the store's name, with the file's own name in brackets unless equal ignoring case.
    static CString DataFileRowText(const CString& storeName, const CString& path);

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool AddFolderTree(HTREEITEM parent, const pst::IPstFolder& folder);
    // Whether a subfolder, or one below it, holds items of a known kind.
    bool HasTypedFolder(const pst::IPstFolder& folder);
    // Inserts the row sorted among its siblings, checked, with its info; null when that fails.
    HTREEITEM InsertTreeItem(HTREEITEM parent, const CString& text, int nodeKind, uint32_t value, int itemKind);
    void CollectCheckedFolders(HTREEITEM parent, CDWordArray& folderIds);

    CImportSheet& m_sheet;
    CImportOutlookTreeCtrl m_tree;
    uint32_t m_subtreeNodeId = 0;
    uint32_t m_wastebasketNodeId = 0;
};
