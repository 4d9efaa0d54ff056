// CFieldChooserDlg: the "Show Columns" dialog (226): every column a list can show, the shown ones first
// and checked in the table's order, then the others unchecked by name; Move Up, Move Down and dragging a
// row reorder, Restore brings back the table's default columns. On OK the column list holds the checked
// columns in the list's order (the title column alone when none is checked). In print mode the offered fields are
// those of the printed table.
#pragma once

#include "framework/CDialog.h"
#include "ui/controls/CDragListCtrl.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/LibraryExport.h"

class QRVN_UITABLES_EXPORT CFieldChooserDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 226;

    CFieldChooserDlg(BOOL printMode, CBaseTableReport* table, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void MoveUp();
    void MoveDown();
    void Restore();
    CDragListCtrl& List() { return m_list; }

    // In: the table's columns; while open also the offered ones; after OK: the shown columns in order.
    CDisplayingColumnInfoArray m_columns;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void AddRow(int index, bool checked);
    // Appends the fields of the list that are not columns yet, unchecked and sorted by name.
    void AddOfferedFields(const CUIntArray& fieldIds, bool contactsMode);
    void SelectRow(int row);
    int SelectedRow() const;

    BOOL m_printMode;
    CBaseTableReport* m_table;
    CDragListCtrl m_list;
};

// The name a column is listed by: its field name, " ( icon )" after an image column's; empty for an
// unknown field.
QRVN_UITABLES_EXPORT CString GetColumnListName(UINT fieldId);
