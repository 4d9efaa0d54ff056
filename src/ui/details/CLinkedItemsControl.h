// CLinkedItemsControl: the linked-items page of every item editor: a tool bar (insert linked items,
// delete) over a kind tree ("All Items", "Contacts", "Events", "Notes", "Tasks", each with its count)
// and the report table of the linked items (CLinkedItemsTable). It works on a copy of the item's links and changes only their
// pending operations: an added item is a link to insert (a removed one revived), a deleted link is
// removed (a new one simply goes). The table is read from the database when the page is first shown.
#pragma once

#include "controls/CTreeCtrl.h"
#include "draw/CGdiObject.h"
#include "framework/CWnd.h"
#include "items/CLinkedItemContainer.h"
#include "platform/dates/COleDateTime.h"
#include "ui/details/CLinkedItemsTable.h"
#include "ui/details/LibraryExport.h"
#include "ui/details/LinkedItemRows.h"
#include "ui/details/CSplitterBar.h"
#include "ui/editors/IEditorPageLists.h"
#include "ui/extensions/CVLMFCToolBar.h"

#include <functional>
#include <vector>

class CItemObjMan;

class QRVN_UIDETAILS_EXPORT CLinkedItemsControl : public CWnd, public IEditorLinkedItemsList {
public:
    static constexpr UINT kToolBarId = 773;
    static constexpr UINT kTreeId = 774;
    static constexpr UINT kTableId = 775;
    static constexpr UINT kSplitterId = 772;
    // The accelerator resource 31002 (in hex: the number is also a command's, which this is not).
    static constexpr UINT kAcceleratorsId = 0x791A;
    // The tree's nodes by the kind they show (254: every kind).
    static constexpr int kAllKinds = 254;

    CLinkedItemsControl();
    ~CLinkedItemsControl() override;

    // IEditorLinkedItemsList
    using CWnd::Create;
    BOOL Create(CWnd* page, const RECT& rect, UINT id) override;
    CWnd* GetWindow() override { return this; }
    BOOL HasListFocus(HWND focus) override;
    void SetReadOnly(BOOL readOnly) override { m_readOnly = readOnly; }
    void SetOccurrence(BOOL isOccurrence, const COleDateTime& occurrenceDate) override;
    void SetOwner(int uid, int kind) override;
    int GetRowCount() override { return m_loaded ? int(m_rows.size()) : 0; }
    BOOL IsModified() override { return m_modified; }
    void SetModified(BOOL modified) override { m_modified = modified; }
    void SetRowsChangedHandler(std::function<void()> handler) override { m_rowsChanged = std::move(handler); }
    void ApplyColors(const ControlColorSet* colors, COLORREF background) override;
    void SetLinks(const CLinkedItemContainer& links) override;
    const CLinkedItemContainer& GetLinks() const override { return m_links; }
    void FillRows() override;
    void ClearRows() override;

    // Adds links to the items (the insert dialog's choice): the edited item itself beeps; a kind that
    // cannot be linked ends the addition there. Returns the number of links added or revived.
    int AddItems(const std::vector<LinkedItemRow>& items);
    void InsertFromDialog();
    void DeleteSelected();
    // Shows the rows of one kind (kAllKinds: all).
    void ShowKind(int kind);
    int GetShownKind() const { return m_shownKind; }
    // The rows of a kind (kAllKinds: all).
    int CountRows(int kind) const;

    CLinkedItemsTable& GetTable() { return m_table; }
    CTreeCtrl& GetTree() { return m_tree; }
    CSplitterBar& GetSplitter() { return m_splitter; }

    // "&Customize View..." of the list's menu: the program's "Linked Items Settings" sheet over the owner
    // for the list's table (its font, columns and sort order), true when it ended with OK (installed by the
    // program; none: the command does nothing).
    using CustomizeRunner = std::function<bool(CWnd* owner, CBaseTable& table)>;
    static void SetCustomizeRunner(CustomizeRunner runner);
    static bool HasCustomizeRunner();
    // Runs the sheet and, after OK, shows the list in the font it keeps ("LinkedItems"/"Font").
    void CustomizeView();
    // The list's menu at the screen point: Delete with rows selected, else Customize View.
    void ShowContextMenu(POINT screen);
    // The list in the stored font (the dialog's font while none is stored).
    void ApplyListFont();

    // The page's keys, before the editor's: its accelerators, then Enter, Space and Insert in the tree.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

private:
    void LayoutChildren(int cx, int cy);
    // Tab and F6 (forward) or with Shift (back) from the focused window: tree, table, then the page's
    // next field (round to the tree again on a page without one).
    void MoveFocusByKey(bool back);
    bool HandleTreeKey(UINT key);
    void ShowRows();
    // Adds the item's row to the table; a refused row is logged and beeps.
    bool AddTableRow(const CBaseObj& item);
    void RefreshTreeCounts();
    void RowsChanged();
    void UpdateButtons();
    CItemObjMan* ItemManager() const;
    int FindLink(int uid) const;

    CVLMFCToolBar m_toolBar;
    // Whether the tool bar draws the theme's background (the page hands the theme's colours on).
    BOOL m_themedToolBar = FALSE;
    CTreeCtrl m_tree;
    CSplitterBar m_splitter;
    CLinkedItemsTable m_table;
    CLinkedItemContainer m_links;
    std::vector<LinkedItemRow> m_rows;
    BOOL m_loaded = FALSE;
    BOOL m_readOnly = FALSE;
    BOOL m_modified = FALSE;
    int m_ownerUid = 0;
    int m_ownerKind = 0;
    BOOL m_isOccurrence = FALSE;
    COleDateTime m_occurrenceDate;
    int m_shownKind = kAllKinds;
    int m_treeWidth = 0;
    std::function<void()> m_rowsChanged;
    HACCEL m_accelerators = nullptr;
};
