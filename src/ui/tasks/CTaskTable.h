// CTaskTable: the list of the tasks view (table kind 10, view kind 67, profile section "Tasks"): one
// row per task with the columns the user chose, sorted by due date. The view's filter decides which
// rows it keeps: a row the filter refuses is dropped as it arrives, whether from a load or from an
// announced change. A double click on a row's "Complete" check box does not open the task (the click
// has toggled its completion already).
#pragma once

#include "items/views/IReportTable.h"
#include "platform/dates/COleDateTime.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tasks/LibraryExport.h"

class QRVN_UITASKS_EXPORT CTaskTable : public CBaseTableReport {
public:
    static constexpr int kViewKind = 67;

    CTaskTable();
    ~CTaskTable() override;

    IReportTable& Rows() { return m_rows; }
    const IVisualItemTable* GetRowSource() const override { return &m_rows; }
    // The filter (0..5) the rows must pass, with the day it is judged on (the date part of the clock
    // when the load starts).
    void SetFilter(int filter, const COleDateTime& today);
    int GetFilter() const { return m_nFilter; }

    BOOL AddVisualItem(CBaseVisualItem* item) override;
    CString GetUserName() override;
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;
    void GetTitle(CString& title) override { title = u"Tasks"; }
    void RequestNewItem() override;
    void OnItemDoubleClick(UINT keys, int x, int y) override;

private:
    class CRows : public IReportTable {
    public:
        explicit CRows(CTaskTable& table) : m_table(table) {}
        bool IsListTable() const override { return true; }
        // The shown columns, and the due date and status the filter reads.
        void GetColumnFieldIds(CUIntArray& ids) const override;
        void GetSortingFieldIds(CUIntArray& ids) const override;
        CString GetOwnerUserName() const override { return m_table.GetUserName(); }
        // A row the filter refuses is dropped, which is no failure of the read.
        bool AddVisualItem(CBaseVisualItem* item) override;

    private:
        CTaskTable& m_table;
    };
    // Whether the filter lets the task row through.
    bool Passes(const CBaseVisualItem& item) const;
    CRows m_rows;
    int m_nFilter = 0;
    COleDateTime m_today;
};
