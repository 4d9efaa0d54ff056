// CLinkedItemsTable: the report table of the linked-items page: one row per linked item, made from
// the item read from the database, with the columns of the kind the page shows ("LinkedItems\All",
// "\Events", "\Contacts", "\Notes", "\Tasks" keep each kind's layout). Rows of other kinds stay in the
// table hidden (flag 4) while a kind is shown.
#pragma once

#include "items/views/IVisualItemTable.h"
#include "ui/details/LibraryExport.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/ITableCommandHost.h"

#include <functional>

class CBaseObj;
class CItemObjMan;

class QRVN_UIDETAILS_EXPORT CLinkedItemsTable : public CBaseTableReport {
public:
    static constexpr int kSettingsKind = 99;
    // The table kinds: every kind's rows, or one kind's (the item kinds 3, 4, 5, 6).
    static constexpr int kAllKinds = 1;

    CLinkedItemsTable();

    // The lookups the rows take their category colours and folder names from, and the user the items
    // are read as.
    void SetItemManager(CItemObjMan* manager);
    // Makes the item's row (its columns of every kind) and adds it; FALSE when the table refuses it.
    BOOL AddItemRow(const CBaseObj& item);
    // Adds a row read with EveryKindColumns (the table takes it; FALSE: refused, and deleted).
    BOOL AddReadRow(CBaseVisualItem* row);
    // The columns rows are read with: those of every kind, so a kind switch finds its cells.
    const IVisualItemTable& EveryKindColumns() const { return m_everyKind; }
    // Inside the insert dialog, opening a row (double click, Enter, "&Insert") confirms the dialog; on
    // an editor's page it opens the item in its editor.
    void SetInDialog(bool inDialog) { m_inDialog = inDialog; }
    bool IsInDialog() const { return m_inDialog; }
    // Hides the rows none of whose text columns contain the text, without regard to case (empty: shows
    // them all).
    void SetFilterText(const CString& text);
    // Shows the kind's columns and rows (kAllKinds: all), saving the layout of the kind shown before.
    void SetTableKind(int kind);
    int GetTableKind() const { return m_kind; }
    // The rows not hidden, in their order on screen.
    int GetShownRowCount() const;
    CBaseVisualItem* GetShownRow(int index) const;
    // The item ids of the selected rows.
    std::vector<int> GetSelectedUids() const;

    // Told when the selection changes.
    std::function<void()> m_onSelectionChanged;

    CString& GetKindName(CString& name) override;
    // One font for the list of every kind, where its settings sheet keeps it ("LinkedItems"/"Font").
    void CreateFonts(HDC dc, const CString& section) override;
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;
    CString GetUserName() override;
    void ScheduleDetailsUpdate() override;
    void OpenSelectedItem() override;
    // Inside the insert dialog a row's menu offers "&Insert" in place of the page's "&Open..." and "&Delete".
    int GetContextMenuId(CPoint point) override;

private:
    // What a row is made with: the columns of every kind, so a kind switch finds its cells.
    class CEveryKindColumns : public IVisualItemTable {
    public:
        explicit CEveryKindColumns(CLinkedItemsTable& table) : m_table(table) {}
        bool IsListTable() const override { return true; }
        void GetColumnFieldIds(CUIntArray& ids) const override;
        void GetSortingFieldIds(CUIntArray& ids) const override;

    private:
        CLinkedItemsTable& m_table;
    };

    // What opening a row needs: the editors' host (the program's open-item path). It serves only the
    // opening: the table's other item commands (Delete above all) must not reach the linked items.
    class COpenHost : public ITableCommandHost {
    public:
        CItemObjMan* GetItemManager() override;
        void UpdateObjects(CUpdateObjectsParams& params) override;
        int AskRecurringAction(int, int, const CString&, BOOL, BOOL& applyToAll) override;
        int AskDeleteRecurringSimple(const CString&, BOOL, BOOL& applyToAll) override;
        int EditCategories(std::vector<CBaseObj*>&) override { return IDCANCEL; }
        void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override;
    };

    // The rows of the kind shown that match the filter text are shown, the others hidden.
    // Sorting again is needed only after a change of columns: hiding rows keeps the others' order.
    void ApplyFilters(bool sort);
    // The text columns' fields in display order (empty before the table has its header).
    std::vector<UINT> TextColumnFields();
    bool MatchesFilter(const CBaseVisualItem& row, const std::vector<UINT>& textFields);
    // Marks the row for the kind shown and the filter text; whether its hidden flag changed.
    bool MarkShown(CBaseVisualItem& row, const std::vector<UINT>& textFields);

    CEveryKindColumns m_everyKind{*this};
    COpenHost m_openHost;
    CItemObjMan* m_manager = nullptr;
    int m_kind = kAllKinds;
    bool m_inDialog = false;
    CString m_filter;
};
