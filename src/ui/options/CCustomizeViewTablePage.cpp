/*
 * Lets the user change a list's columns and sort order through two further dialogs, besides the
 * settings of the base page. Those dialogs act on the live table as soon as they are confirmed,
 * whereas the check box for past items waits for SaveSettings. What is offered depends on the
 * table: no table means no sorting, and no report table with columns means no column chooser.
 */
#include "ui/options/CCustomizeViewTablePage.h"

#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/CFieldChooserDlg.h"
#include "ui/tables/CFieldSortOrderDlg.h"

CCustomizeViewTablePage::CCustomizeViewTablePage(int viewKind, CBaseTable* table, UINT templateId)
    : CCustomizeViewBasePage(templateId, viewKind), m_table(table)
{
}

// Null in three cases: the page has no table, the table has no report form, or the report has no
// columns. Callers must test the result.
CBaseTableReport* CCustomizeViewTablePage::GetReportTable() const
{
    auto* report = m_table ? dynamic_cast<CBaseTableReport*>(m_table->AsReportTable()) : nullptr;
    return report && report->m_bHasColumns ? report : nullptr;
}

BOOL CCustomizeViewTablePage::OnInitDialog()
{
    CCustomizeViewBasePage::OnInitDialog();
    switch (m_nViewKind) {
    case 59: case 60: case 63: case 64: case 65: case 66: case 67: case 75: case 78: case 79: case 99:
        ::SetDlgItemTextW(m_hWnd, kCaption, u"List");
        break;
    case 62: ::SetDlgItemTextW(m_hWnd, kCaption, u"Simple"); break;
    default: break;
    }
    if (!GetReportTable())
        EnableControl(kColumns, FALSE);
    // A list that is no table of the program's own (the linked items) keeps its order itself.
    if (!m_table)
        EnableControl(kSortOrder, FALSE);
    return TRUE;
}

BOOL CCustomizeViewTablePage::LoadSettings()
{
    CCustomizeViewBasePage::LoadSettings();
    // The box belongs to kind 63 and is hidden for the others, except 79, where it is neither
    // loaded nor hidden.
    if (m_nViewKind == 63)
        SetChecked(kIncludePast, GetProfileInt(GetSection(), u"IPI", 1) != 0);
    else if (m_nViewKind != 79)
        ShowControl(kIncludePast, FALSE);
    return TRUE;
}

BOOL CCustomizeViewTablePage::SaveSettings()
{
    if (!CCustomizeViewBasePage::SaveSettings())
        return FALSE;
    if (m_nViewKind == 63 && StoreBox(u"IPI", kIncludePast, 1))
        m_bChanged = TRUE;
    return TRUE;
}

void CCustomizeViewTablePage::EditColumns()
{
    CBaseTableReport* report = GetReportTable();
    if (!report)
        return;
    CFieldChooserDlg dialog(FALSE, report, this);
    // The dialog works on a copy of the layout, so cancelling it leaves the table as it was.
    report->GetColumnLayout(dialog.m_columns);
    if (dialog.DoModal() != IDOK)
        return;
    report->SetColumnLayout(dialog.m_columns);
    report->SaveSettings();
    // The sheet picks this flag up in SavePages, so it reaches the caller only if the sheet itself
    // ends with OK.
    m_bChanged = TRUE;
}

void CCustomizeViewTablePage::EditSortOrder()
{
    if (!m_table)
        return;
    CFieldSortOrderDlg dialog(m_table, this);
    if (dialog.DoModal() != IDOK)
        return;
    // A report table also takes the fields to be shown, which can add columns; any other table
    // receives just the sorting.
    if (CBaseTableReport* report = GetReportTable())
        report->ApplySortOrder(dialog.m_sortingColumns, dialog.m_fieldsToShow);
    else
        m_table->SetSortingColumns(dialog.m_sortingColumns, TRUE, TRUE);
}

BOOL CCustomizeViewTablePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the column button is handled here; other commands, the sort button's included, go on to
    // the base page.
    if (LOWORD(wParam) == kColumns && HIWORD(wParam) == BN_CLICKED) {
        EditColumns();
        return TRUE;
    }
    return CCustomizeViewBasePage::OnCommand(wParam, lParam);
}
