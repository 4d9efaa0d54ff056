// CStandInListView: the view that stands in for the list views still to come (contacts, notes, tasks,
// the folders section's event list): one report table of the view's table type whose rows are the
// items of the view's folders, with a few columns that fit the kind (title or name, dates, folder).
#pragma once

#include "items/views/IReportTable.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/views/CBaseViewWnd.h"

// The report table of a stand-in list view.
class QRVN_UIVIEWS_EXPORT CStandInListTable : public CBaseTableReport {
public:
    explicit CStandInListTable(int tableType) : m_rows(*this) { m_nTableType = tableType; }
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;
    // The user whose items the view shows: the commands load, copy and drag the rows as that user.
    CString GetUserName() override;
    // What the readers fill.
    IReportTable& Rows() { return m_rows; }

private:
    class CRows : public IReportTable {
    public:
        explicit CRows(CStandInListTable& table) : m_table(table) {}
        bool IsListTable() const override { return true; }
        void GetColumnFieldIds(CUIntArray& ids) const override;
        void GetSortingFieldIds(CUIntArray& ids) const override;
        CString GetOwnerUserName() const override;
        bool AddVisualItem(CBaseVisualItem* item) override { return m_table.AddVisualItem(item) != FALSE; }

    private:
        CStandInListTable& m_table;
    };
    CRows m_rows;
};

class QRVN_UIVIEWS_EXPORT CStandInListView : public CBaseViewWnd {
public:
    // The view kind (1..15) with the profile section of its settings, and the table type.
    CStandInListView(int viewKind, int sectionId, int tableType);
    CStandInListTable& Table() { return m_table; }
    // Changes the kind and the table type (a folder of another type was opened in the folders section).
    void SetListKind(int viewKind, int sectionId, int tableType);

    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CStandInListTable m_table;
};

// The kind of list view, its profile section and table type for a folder type (2 deleted items,
// 3 events, 4 contacts, 5 notes, 6 tasks).
struct QRVN_UIVIEWS_EXPORT ListViewKind {
    int viewKind;
    int sectionId;
    int tableType;
    static ListViewKind OfFolderType(int folderType);
};
