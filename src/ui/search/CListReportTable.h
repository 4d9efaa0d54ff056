// CListReportTable: the report table of the searching and list views: the columns and the sorting it
// starts with when the profile holds none, the columns the user can choose, the rows of the owning
// view's user, and no paste or drop (these lists only show items that live elsewhere: 0x80040501).
#pragma once

#include "items/views/IReportTable.h"
#include "ui/search/LibraryExport.h"
#include "ui/tables/CBaseTableReport.h"

#include <span>

class QRVN_UISEARCH_EXPORT CListReportTable : public CBaseTableReport {
public:
    // The control id of the lists.
    static constexpr UINT kControlId = 724;
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP | WS_VSCROLL | WS_HSCROLL;

    struct Columns {
        std::span<const UINT> shown;   // without stored columns
        std::span<const UINT> offered; // what the field chooser offers
        UINT sortField;
        int sortDirection;
    };

    CListReportTable(int tableType, int settingsKind, const Columns& columns);
    IReportTable& Rows() { return m_rows; }
    // Rows made for this list (an arriving item, a printed one) take its columns.
    const IVisualItemTable* GetRowSource() const override { return &m_rows; }
    // The user whose items the owning view shows.
    CString GetUserName() override;
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;

    HRESULT PasteItems(COleDataObject* data, int value) override;
    HRESULT PasteText(COleDataObject* data, int value) override;
    HRESULT PasteFiles(COleDataObject* data, int value) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, DROPEFFECT allowed, CPoint point) override;
    BOOL CanPaste() override { return FALSE; }

private:
    class CRows : public IReportTable {
    public:
        explicit CRows(CListReportTable& table) : m_table(table) {}
        bool IsListTable() const override { return true; }
        void GetColumnFieldIds(CUIntArray& ids) const override;
        void GetSortingFieldIds(CUIntArray& ids) const override;
        CString GetOwnerUserName() const override { return m_table.GetUserName(); }
        bool AddVisualItem(CBaseVisualItem* item) override { return m_table.AddVisualItem(item) != FALSE; }

    private:
        CListReportTable& m_table;
    };
    CRows m_rows;
    Columns m_columns;
};
