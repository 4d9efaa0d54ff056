// CContactTable: the list of the contacts view in its "List" (view kind 59) and "Phone List" (60)
// looks: one row per contact with the columns of its kind, sorted by last name, and the jump to the
// first row at or after a letter that the alphabet bar asks for.
#pragma once

#include "items/views/IReportTable.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/tables/CBaseTableReport.h"

class QRVN_UICONTACTS_EXPORT CContactTable : public CBaseTableReport {
public:
    static constexpr int kListKind = 59;
    static constexpr int kPhoneKind = 60;

    CContactTable();
    ~CContactTable() override;

    IReportTable& Rows() { return m_rows; }
    const IVisualItemTable* GetRowSource() const override { return &m_rows; }
    CString GetUserName() override;
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;
    void RequestNewItem() override;
    // The first row (in display order) whose text of the first sorting column is at or after the
    // letter in an ascending sort (at or before it otherwise) takes the focus and the selection; the
    // last (first) row when none does. Nothing without a sorting column of a contact text, or rows.
    // The row taken; -1 when nothing moved.
    int JumpToLetter(char16_t letter);
    // The people and card tables sort by "File As" and "Company" by default, and only by the contact's
    // own fields (not by start, end or duration); the lists sort as the report table does.
    void GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns) override;
    void SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort) override;

private:
    class CRows : public IReportTable {
    public:
        explicit CRows(CContactTable& table) : m_table(table) {}
        bool IsListTable() const override { return true; }
        void GetColumnFieldIds(CUIntArray& ids) const override { m_table.GetColumnFieldIds(ids); }
        void GetSortingFieldIds(CUIntArray& ids) const override;
        CString GetOwnerUserName() const override { return m_table.GetUserName(); }
        bool AddVisualItem(CBaseVisualItem* item) override { return m_table.AddVisualItem(item) != FALSE; }
        // A changed contact comes as a card (with its colour and picture) to the cards and the simple list.
        bool ShowsLargeCards() const override { return m_table.IsBusinessCardTable() != FALSE; }
        bool ShowsSmallCards() const override { return m_table.IsPeopleTable() != FALSE; }

    private:
        CContactTable& m_table;
    };
    CRows m_rows;
};
