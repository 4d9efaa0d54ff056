// CFieldSortOrderDlg: the "Sort Order" dialog (30825): up to four sort keys, each a field of the table's
// sortable fields (by name, image columns marked " ( icon )") and a direction. A level is open only
// once the one before it names a field; "(none)" on a level clears the levels after it. On OK the keys
// come back in level order, a field named twice only at its first level; for a report table each
// chosen field that is not a column is offered once to be shown, and the caller adds those it accepts.
#pragma once

#include "controls/CComboBox.h"
#include "framework/CDialog.h"
#include "ui/controls/SortingColumns.h"
#include "ui/tables/LibraryExport.h"

#include <vector>

class CBaseTable;

class QRVN_UITABLES_EXPORT CFieldSortOrderDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30825;
    static constexpr int kLevels = 4;

    CFieldSortOrderDlg(CBaseTable* table, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Level 1 alone open and empty, every later level reset and closed.
    void ClearAll();
    // A level's field list changed its choice (level 0..3).
    void OnFieldChanged(int level);
    // Selects the field on the level (0: "(none)") as the user would, with its consequences.
    void ChooseField(int level, UINT fieldId);
    void ChooseDirection(int level, bool descending);
    CComboBox& FieldList(int level) { return m_fields[level]; }
    CComboBox& DirectionList(int level) { return m_directions[level]; }

    std::vector<CSortingColumnInfo> m_sortingColumns; // the result, in level order
    std::vector<UINT> m_fieldsToShow;                  // fields the user agreed to show as columns

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ResetLevel(int level, bool enableField);
    // Collects a level into the result; false when the user cancelled the question (stay open).
    bool CollectLevel(int level);

    CBaseTable* m_table;
    CComboBox m_fields[kLevels];
    CComboBox m_directions[kLevels];
};
