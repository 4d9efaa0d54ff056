// CInsertLinkedItemsDlg: "Insert Item" (823), where the user picks items to link to the edited item: the
// program's folders on the left, the chosen folder's items on the right in a linked-items report table
// (the folder's kind's columns), filtered as the search bar's text is typed (without regard to case).
// OK hands over the selected rows. A splitter bar between tree and table keeps the tree at least a fifth
// and the table at least half of the dialog's first width; the tree's width is kept in
// "LinkedItems"/"TP", as the linked-items page keeps its own. Tab and F6 go from the tree to the table
// and on to OK, Shift with them back to the tree and the search bar. The dialog never gets smaller than
// its first size and remembers its size in "LinkedItems"/"WS" ((height << 16) | width, 0 for the first
// size); the folder last looked in is kept in "LinkedItems"/"LF".
#pragma once

#include "controls/CTreeCtrl.h"
#include "framework/CDialog.h"
#include "ui/controls/CEditSearchDialogBar.h"
#include "ui/details/CSplitterBar.h"
#include "ui/details/CLinkedItemsTable.h"
#include "ui/details/LibraryExport.h"
#include "ui/details/LinkedItemRows.h"

#include <vector>

class CDbTreeFolderElem;
class CItemObjMan;

class QRVN_UIDETAILS_EXPORT CInsertLinkedItemsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 823;
    enum : UINT { kFolderTree = 776, kItems = 777, kSearch = 1532, kItemsLabel = 1864, kSplitter = 778 };

    CInsertLinkedItemsDlg(CItemObjMan& manager, CWnd* parent);
    ~CInsertLinkedItemsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Shows the folder's items (kept for the filter).
    void LoadFolder(int folderUid);
    // Applies the filter text to the loaded rows.
    void SetFilterText(const CString& text);
    int GetShownCount() const { return m_table.GetShownRowCount(); }
    // The shown row's item (in the table's order).
    LinkedItemRow GetShownRow(int index) const;
    CLinkedItemsTable& GetTable() { return m_table; }
    CTreeCtrl& GetFolderTree() { return m_tree; }
    CEditSearchDialogBar& GetSearchBar() { return m_searchBar; }
    CSplitterBar& GetSplitter() { return m_splitter; }
    int GetMinimumTreeWidth() const { return m_minimumTree; }
    int GetMinimumTableWidth() const { return m_minimumTable; }

    // The rows chosen with OK.
    std::vector<LinkedItemRow> m_chosen;

    // Ctrl+F (without Shift and Alt) takes the focus to the search field.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The row menu's "&Insert": the selected rows are chosen, as with OK.
    void OnInsertChosen();

    DECLARE_MESSAGE_MAP()

private:
    void FillTree();
    void AddFolders(const CDbTreeFolderElem& parent, HTREEITEM parentItem, HTREEITEM& preferred, int preferredUid);
    void CreateTable();
    void CreateSearchBar();
    void CreateSplitter();
    // Tree, splitter, table and the "Items:" label for a tree of that width (kept between the least widths).
    void PlaceColumns(int treeWidth);
    CRect ChildRect(UINT id) const;
    // The key's new focus for Tab and F6 (with Shift: backwards); none when the dialog moves it itself.
    HWND NextFocusByKey(HWND focus, bool backwards, bool f6) const;
    const LinkedItemRow* FindRow(int uid) const;
    void Layout(int cx, int cy);
    void StoreSize();

    CItemObjMan& m_manager;
    CTreeCtrl m_tree;
    CLinkedItemsTable m_table;
    CEditSearchDialogBar m_searchBar;
    CSplitterBar m_splitter;
    int m_minimumTree = 0;
    int m_minimumTable = 0;
    // Between the tree's right edge and the table's left edge, as the template has it.
    int m_columnGap = 0;
    std::vector<LinkedItemRow> m_rows;
    SIZE m_initialSize{};
    SIZE m_lastClient{};
};
