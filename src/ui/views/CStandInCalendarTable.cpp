/*
 * Computes each rectangle from the current client area instead of storing it: GetCellRect divides
 * the client into the grid, HitTestCell searches those cells, and GetItemRect stacks the items
 * inside their first cell. Draw paints through the same functions, so a cell is hit exactly where
 * it is drawn. An empty rectangle is the shared sign for nothing to show, which both the hit test
 * and the painting of items pass over.
 */
#include "ui/views/CStandInCalendarTable.h"

#include "draw/CDC.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

void CStandInCalendarTable::GetCellRect(int cell, RECT& rect, int)
{
    rect = RECT{0, 0, 0, 0};
    if (cell < 0 || cell >= m_cellCount || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // Cells run left to right, then down: with 10 cells there are 7 columns and 2 rows, and cell 8
    // is column 1 of row 1.
    const int column = cell % Columns(), row = cell / Columns();
    // Multiplying before dividing spreads the remainder and makes neighbours share an edge: at
    // width 100 with 7 columns, column 0 spans 0 to 14, column 1 spans 14 to 28 and column 6 ends
    // at 100.
    rect.left = client.Width() * column / Columns();
    rect.right = client.Width() * (column + 1) / Columns();
    rect.top = client.Height() * row / Rows();
    rect.bottom = client.Height() * (row + 1) / Rows();
}

int CStandInCalendarTable::HitTestCell(CPoint point, BOOL* outside)
{
    for (int cell = 0; cell < m_cellCount; ++cell) {
        RECT rect;
        GetCellRect(cell, rect, 0);
        if (::PtInRect(&rect, point)) {
            if (outside)
                *outside = FALSE;
            return cell;
        }
    }
    if (outside)
        *outside = TRUE;
    return -1;
}

void CStandInCalendarTable::GetItemRect(int index, RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    const CBaseVisualItem* item = GetVisualItem(index);
    if (!item || !item->IsCalendarItem())
        return;
    const int cell = static_cast<const CCalendarVisualItem*>(item)->m_firstCell;
    int slot = 0;
    // The slot is the number of earlier items with the same first cell, so the items' index order
    // decides their order from top to bottom.
    for (int i = 0; i < index; ++i)
        if (const CBaseVisualItem* other = GetVisualItem(i); other && other->IsCalendarItem() &&
                                                             static_cast<const CCalendarVisualItem*>(other)->m_firstCell == cell)
            ++slot;
    RECT cellRect;
    GetCellRect(cell, cellRect, 4);
    rect.left = cellRect.left + 2;
    rect.right = cellRect.right - 2;
    rect.top = cellRect.top + HeadingHeight() + slot * (m_nRowHeight + 2);
    // The last item that fits partly is cut at the cell's bottom; one that would start at or below
    // it ends up empty and is not drawn.
    rect.bottom = std::min<LONG>(rect.top + m_nRowHeight, cellRect.bottom);
    if (rect.bottom <= rect.top)
        rect = RECT{0, 0, 0, 0};
}

void CStandInCalendarTable::Draw(HDC hdc)
{
    CDC dc;
    dc.m_hDC = hdc;
    CRect client;
    GetClientRect(&client);
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF background = m_clrBackground != kNoColor ? m_clrBackground : ::GetSysColor(COLOR_WINDOW);
    const COLORREF text = m_clrText != kNoColor ? m_clrText : ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF line = manager ? manager->m_clrBorder : ::GetSysColor(COLOR_BTNSHADOW);
    dc.FillSolidRect(&client, background);
    HGDIOBJ oldFont = ::SelectObject(hdc, GetDefaultFont());
    dc.SetBkMode(TRANSPARENT);
    for (int cell = 0; cell < m_cellCount; ++cell) {
        RECT rect;
        GetCellRect(cell, rect, 0);
        RECT right{rect.right - 1, rect.top, rect.right, rect.bottom};
        RECT bottom{rect.left, rect.bottom - 1, rect.right, rect.bottom};
        dc.FillSolidRect(&right, line);
        dc.FillSolidRect(&bottom, line);
        RECT heading{rect.left + 4, rect.top, rect.right - 4, rect.top + HeadingHeight()};
        if (IsCellSelected(cell)) {
            RECT band{rect.left, rect.top, rect.right - 1, rect.top + HeadingHeight()};
            dc.FillSolidRect(&band, manager ? manager->m_clrHighlight : ::GetSysColor(COLOR_BTNFACE));
        }
        dc.SetTextColor(text);
        const CString title = GetDayDate(cell).Format(u"%a %d %b");
        dc.DrawText(title, &heading, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        RECT rect;
        GetItemRect(i, rect);
        if (rect.right > rect.left)
            DrawItem(hdc, i, GetVisualItem(i), rect);
    }
    ::SelectObject(hdc, oldFont);
    // The handle belongs to the caller, so it is detached before dc is destroyed.
    dc.m_hDC = nullptr;
}
