/*
 * Gives a report table its fallback columns and starting sort, and lends it to row code through
 * the nested CRows adapter. The constructor keeps the type, kind and column spans; the column and
 * sorting queries read them later. Pasting and dropping are refused.
 */
#include "ui/search/CListReportTable.h"

#include "core/log/ResultCodesProgram.h"
#include "ui/views/CBaseViewWnd.h"

// The Columns spans own nothing, so the arrays behind them must outlive the table.
CListReportTable::CListReportTable(int tableType, int settingsKind, const Columns& columns)
    : m_rows(*this), m_columns(columns)
{
    m_nTableType = tableType;
    m_nViewKind = settingsKind;
}

CString CListReportTable::GetUserName()
{
    const auto* view = dynamic_cast<const CBaseViewWnd*>(CWnd::FromHandlePermanent(m_hWnd ? ::GetParent(m_hWnd) : nullptr));
    return view ? view->GetUserName() : CString();
}

void CListReportTable::GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    fieldIds.RemoveAll();
    // Selector 1 yields the offered fields, other values the shown ones; the sorting is the same
    // for both.
    for (UINT id : selector == 1 ? m_columns.offered : m_columns.shown)
        fieldIds.Add(id);
    column.m_nColumn = int(m_columns.sortField);
    column.m_nDirection = m_columns.sortDirection;
}

void CListReportTable::CRows::GetColumnFieldIds(CUIntArray& ids) const
{
    m_table.GetColumnFieldIds(ids);
    // While the table has no columns of its own, the shown defaults stand in.
    if (ids.GetSize() == 0)
        for (UINT id : m_table.m_columns.shown)
            ids.Add(id);
}

void CListReportTable::CRows::GetSortingFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const CSortingColumnInfo& column : m_table.m_sortingColumns)
        ids.Add(UINT(column.m_nColumn));
}

HRESULT CListReportTable::PasteItems(COleDataObject*, int)
{
    return QRVN_E_MISSING_ARGUMENT;
}

HRESULT CListReportTable::PasteText(COleDataObject*, int)
{
    return QRVN_E_MISSING_ARGUMENT;
}

HRESULT CListReportTable::PasteFiles(COleDataObject*, int)
{
    return QRVN_E_MISSING_ARGUMENT;
}

BOOL CListReportTable::OnDrop(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return FALSE;
}
