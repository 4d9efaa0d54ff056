// CPrintOptionsTablePage: the table style's page: the columns of the current view or the list's own
// print columns ("TCS"), and whether every column is fitted on one page width ("FCP"). Its keys live
// in the section of the printed kind of list (PrintTableSection), so the task list's choices stay
// apart from the event list's; the fonts of style 7 stay in the style's own section. Calendar views
// have no current columns: there the list's own columns are always printed.
#pragma once

#include "ui/printing/CPrintColumnsTable.h"
#include "ui/printing/CPrintOptionsBasePage.h"

#include <functional>
#include <memory>

class CFieldChooserDlg;

class QRVN_UIPRINTING_EXPORT CPrintOptionsTablePage : public CPrintOptionsBasePage {
public:
    static constexpr UINT kTemplateId = 30850;
    static constexpr int kCurrentColumns = 1084, kFollowingColumns = 1085, kFitColumns = 1476;
    static constexpr int kColumnTable = 1475, kColumnsButton = 1260;

    CPrintOptionsTablePage(int style, int sourceKind);
    ~CPrintOptionsTablePage() override;

    BOOL OnInitDialog() override;
    BOOL LoadPage() override;
    BOOL SavePage() override;
    CString GetSettingsSection(int style) override;
    int GetTableKind() const { return m_nTableKind; }
    // The column table (null before the page's first display).
    CPrintColumnsTable* GetColumnTable() { return m_columns.get(); }
    // Opens the column chooser on the table's columns; the chosen ones go back to the table.
    void ChooseColumns();
    // How the column chooser runs (its DoModal unless set).
    std::function<INT_PTR(CFieldChooserDlg&)> m_runColumnChooser;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The column table and its button only while the list's own columns are chosen.
    void ApplyColumnChoice();
    void CreateColumnTable();
    std::unique_ptr<CPrintColumnsTable> m_columns;
    bool IsCalendarSource() const { return m_nSourceKind == 1 || m_nSourceKind == 3 || m_nSourceKind == 4; }
    int m_nTableKind;
};
