// The multi-day table's cells under the pointer and the keys: the selection of a time range or of
// whole days, hit testing of items and their edges, the focus moved by keys (leaving the shown days
// asks the view for the next or previous period), and drag selection that scrolls past the grid.
#include "ui/calendar/CMultiDayTable.h"

#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/KeyboardInput.h"
#include "ui/controls/COleDropTargetImpl.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

namespace {

// Right in the last shown column, or Left in the first, sends one of these two notices from
// MoveFocusByKey, and then only without Shift.
constexpr int kNextPeriodNotice = -10003;
constexpr int kPreviousPeriodNotice = -10002;
// A timed item wider than 18 pixels offers its left 16 pixels as a strip to move it by; a narrower
// one has no strip, so the rest of its area stays usable.
constexpr int kMoveStripWidth = 16;
constexpr int kMoveStripItemWidth = 18;
constexpr int kBarEdge = 7;
constexpr int kTimedEdge = 5;
constexpr int kDragScrollDistance = 10;

bool KeyHeld(int key)
{
    // GetKeyState sets the high bit while a key is down, which makes the SHORT negative; the
    // toggle state in the low bit does not matter here.
    return GetKeyState(key) < 0;
}

} // namespace

// A cell is column * m_nRowsPerDay + row, with row 0 as the day's all-day cell. Row 0 and negative
// cells pass unchanged; a time row is pulled into m_nFirstRow to m_nRowEnd - 1. With 49 rows a day
// and rows 17 to 34 in use, cell 52 (column 1, row 3) becomes 49 + 17 = 66.
int CMultiDayTable::KeepRowInRange(int cell) const
{
    if (cell < 0 || m_nRowsPerDay <= 0)
        return cell;
    const int row = CellRow(cell);
    if (row == 0)
        return cell;
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow.
    return CellColumn(cell) * m_nRowsPerDay + std::clamp(row, m_nFirstRow, std::max(m_nFirstRow, m_nRowEnd - 1));
}

void CMultiDayTable::SetFocusIndex(int cell)
{
    m_nFocusCell = KeepRowInRange(cell);
}

void CMultiDayTable::SetAnchorIndex(int cell)
{
    m_nAnchorCell = KeepRowInRange(cell);
}

// Keeps both ends of the range of one kind. When one end is a time and the other a whole day, the
// all-day end becomes a time row of its day, so that this day is covered in full. Only the two
// indexes change here; SetCellSelection is not called.
void CMultiDayTable::ExtendSelectionTo(int cell)
{
    const bool anchorAllDay = CellRow(m_nAnchorCell) == 0, cellAllDay = CellRow(cell) == 0;
    // With 49 rows, time rows 1 to 48 and the anchor at 60, all-day cell 49 lies before it and
    // becomes 50, the first time row of its day; all-day cell 98 lies after it and becomes 146,
    // the last one.
    if (!anchorAllDay && cellAllDay)
        cell += cell < m_nAnchorCell ? m_nFirstRow : m_nRowEnd - 1;
    else if (anchorAllDay && !cellAllDay)
        m_nAnchorCell += cell < m_nAnchorCell ? m_nRowEnd - 1 : m_nFirstRow;
    SetFocusIndex(cell);
}

int CMultiDayTable::HitTestAllDayCell(CPoint point, BOOL* outside)
{
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    else
        client = m_rcBand;
    // Both max calls prevent a division by zero, for a table without columns and for one narrower
    // than its ruler. With a client width of 751, a ruler of 50 and 7 columns, a column is 100
    // wide, and x = 260 gives (260 - 51) / 100, column 2.
    const int width = std::max(1, int((client.right - client.left - m_nRulerWidth - 1) / std::max(1, m_nColumns)));
    const int inset = m_nColumns > 1 ? m_nRulerWidth + 1 : 0;
    const int column = std::min(std::max(int(point.x) - inset, 0) / width, m_nColumns - 1);
    if (outside)
        *outside = FALSE;
    // The result is the day's row 0. The point's y plays no part, so a caller must know already
    // that the band is meant.
    return column * m_nRowsPerDay;
}

// Points above the grid count as its top row and points beyond its sides as the nearest column.
// The row includes the scroll position: with top row 17 and rows 20 high, 45 pixels down is row 17
// + 2 = 19.
int CMultiDayTable::HitTestTimeCell(CPoint point, BOOL* below)
{
    const int dy = std::max(int(point.y - m_rcGrid.top), 0);
    const int rowHeight = std::max(1, m_nTimeRowHeight);
    // True past the end of the day's last row; the row returned is still capped to that last row,
    // so a caller that cares has to look at this flag.
    if (below)
        *below = dy > (m_nRowsPerDay - m_nTopRow) * rowHeight;
    const int width = std::max(1, int((m_rcGrid.right - m_rcGrid.left - m_nRulerWidth - 1) / std::max(1, m_nColumns)));
    const int column = std::min(std::max(int(point.x) - m_nRulerWidth - 1, 0) / width, m_nColumns - 1);
    const int row = std::min(m_nTopRow + dy / rowHeight, m_nRowsPerDay - 1);
    return column * m_nRowsPerDay + row;
}

int CMultiDayTable::HitTestCell(CPoint point, BOOL* outside)
{
    if (::PtInRect(&m_rcBand, point))
        return HitTestAllDayCell(point, outside);
    if (::PtInRect(&m_rcGrid, point))
        return HitTestTimeCell(point, outside);
    return -1;
}

// Writes index only for an item or a cell: an item's index in the first case, a cell number in the
// second. For the heading and for kNothing it stays as the caller left it.
int CMultiDayTable::HitTest(CPoint point, int* index)
{
    if (point.y < 0)
        return calhit::kCellHeading;
    // While items are selected and Ctrl or Shift is held, a click is about the item selection:
    // items answer as a whole, without edges or strip, and empty cells answer kNothing.
    const bool extend = GetSelectedCount() > 0 && (KeyHeld(VK_CONTROL) || KeyHeld(VK_SHIFT));
    const int hit = HitTestItem(point);
    if (hit >= 0) {
        *index = hit;
        const CBaseVisualItem* base = GetVisualItem(hit);
        if (extend || !base || !base->IsCalendarItem() || base->HasFlags(rowflag::kReadOnlyFolder))
            return calhit::kItem;
        const auto& item = static_cast<const CCalendarVisualItem&>(*base);
        RECT rect;
        GetItemRect(hit, rect);
        if (item.HasFlags(rowflag::kAllDay | rowflag::kSpansDays)) {
            if (item.m_kind != itemkind::kEvent)
                return calhit::kItem;
            // An edge can be dragged only where the item really begins or ends. A side that
            // continues on another day gives kItem, as does a band with one column, which has no
            // other day to stretch to.
            if (point.x <= rect.left + kBarEdge)
                return item.HasFlags(rowflag::kContinuesEarlier) || m_nColumns <= 1 ? calhit::kItem : calhit::kLeftEdge;
            if (point.x >= rect.right - kBarEdge && !item.HasFlags(rowflag::kContinuesLater) && m_nColumns > 1)
                return calhit::kRightEdge;
            return calhit::kItem;
        }
        // Tested before the top and bottom edges, so the strip wins in the corners they share.
        if (rect.right - rect.left > kMoveStripItemWidth && point.x < rect.left + kMoveStripWidth)
            return calhit::kMoveStrip;
        if (item.m_kind == itemkind::kEvent) {
            if (point.y <= rect.top + kTimedEdge)
                return item.HasFlags(rowflag::kContinuesEarlier) ? calhit::kItem : calhit::kTopEdge;
            if (point.y >= rect.bottom - kTimedEdge)
                return item.HasFlags(rowflag::kContinuesLater) ? calhit::kItem : calhit::kBottomEdge;
        }
        return calhit::kItem;
    }
    if (extend)
        return calhit::kNothing;
    BOOL below = FALSE;
    int cell = HitTestCell(point, &below);
    if (cell < 0 || below)
        return calhit::kNothing;
    // Over the ruler the hit cell is in column 0 and only its row is of use. With 49 rows a day
    // and the focus at 110 (column 2), a click beside row 20 picks 98 + 20 = 118.
    if (point.x < m_nRulerWidth) // the ruler picks the row in the focus cell's column
        cell = std::min(CellColumn(std::max(0, m_nFocusCell)), m_nColumns - 1) * m_nRowsPerDay + CellRow(cell);
    *index = cell;
    return calhit::kCell;
}

int CMultiDayTable::GetContextMenuId(CPoint point)
{
    // Windows passes (-1, -1) when the menu is opened from the keyboard; that is no place on the
    // ruler and must still get a menu.
    if ((point.x != -1 || point.y != -1) && point.x < m_nRulerWidth)
        return 0;
    return CBaseTableCalendar::GetContextMenuId(point);
}

void CMultiDayTable::ScrollGrid(int code)
{
    // With an owner the scroll is left to the view and this table changes nothing itself.
    if (m_pOwner) {
        m_pOwner->OnTableScroll(*this, code);
        return;
    }
    int top = 0, delta = 0;
    if (ScrollTimeGrid(code, nullptr, top, delta)) {
        SetTopRow(top);
        LayoutTimedItems();
        if (m_hWnd)
            InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

// Picks a start cell, works out the new focus and any scroll for the key, then sets focus, anchor
// and selection together at the end. Left or Right at the outer column leaves early with the
// selection untouched.
void CMultiDayTable::MoveFocusByKey(UINT key)
{
    if (key != VK_PRIOR && key != VK_NEXT && key != VK_END && key != VK_HOME && key != VK_LEFT && key != VK_RIGHT &&
        key != VK_UP && key != VK_DOWN)
        return;
    const bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
    const bool forward = key == VK_NEXT || key == VK_END || key == VK_RIGHT || key == VK_DOWN;
    // Without Shift a range first collapses to its end on the key's side: from 60 to 64 selected,
    // Down starts at 64 and goes to 65, Up starts at 60 and goes to 59.
    const int f = shift || m_nFocusCell == m_nAnchorCell ? m_nFocusCell
                  : forward                               ? std::max(m_nFocusCell, m_nAnchorCell)
                                                          : std::min(m_nFocusCell, m_nAnchorCell);
    const int m = CellColumn(f) * m_nRowsPerDay, r = CellRow(f), v = m_nVisibleRows;
    int focus = f;
    int anchor = m_nAnchorCell;
    // SB_LINEUP is 0, so "no scroll" needs a negative value.
    int scroll = -1;
    switch (key) {
    case VK_PRIOR:
        // Paging stays within the day: it stops at the first time row, and VK_NEXT at the last
        // one, without running into the neighbouring column.
        focus = std::max(f - v, m + m_nFirstRow);
        if (CellRow(focus) < m_nTopRow)
            scroll = SB_PAGEUP;
        break;
    case VK_NEXT:
        focus = std::min(f + v, m + m_nRowEnd - 1);
        if (CellRow(focus) > m_nTopRow + v - 1)
            scroll = SB_PAGEDOWN;
        break;
    case VK_END:
        // Row 1 starts at midnight, so with 30-minute rows an end of work at 17:00 gives 1020 / 30
        // = 34, the row that ends at 17:00. Home adds 1 because it wants the row that starts at
        // the time: 8:00 gives 16 + 1 = 17.
        focus = ctrl ? m + m_nRowEnd - 1 : m + (m_nWorkEndHour * 60 + m_nWorkEndMinute) / m_nMinutesPerRow;
        if (ctrl)
            scroll = SB_BOTTOM;
        break;
    case VK_HOME:
        focus = ctrl ? m + m_nFirstRow : m + (m_nWorkStartHour * 60 + m_nWorkStartMinute) / m_nMinutesPerRow + 1;
        if (ctrl)
            scroll = SB_TOP;
        break;
    case VK_UP:
        // Up from the first time row enters the all-day cell, and Down from there returns to that
        // row. With Shift neither happens, which keeps a range from mixing times and whole days.
        if (r != 0 && r != m_nFirstRow)
            focus = f - 1;
        else if (r == m_nFirstRow && !shift)
            focus = m;
        if (CellRow(focus) != 0 && CellRow(focus) < m_nTopRow)
            scroll = SB_LINEUP;
        break;
    case VK_DOWN:
        if (r != 0 && r != m_nRowEnd - 1)
            focus = f + 1;
        else if (r == 0 && !shift)
            focus = m + m_nFirstRow;
        if (CellRow(focus) > m_nTopRow + v - 1)
            scroll = SB_LINEDOWN;
        break;
    case VK_RIGHT:
    case VK_LEFT: {
        const bool right = key == VK_RIGHT;
        const bool edge = right ? CellColumn(f) >= m_nColumns - 1 : CellColumn(f) <= 0;
        if (edge) {
            if (!shift)
                SendNotify(right ? kNextPeriodNotice : kPreviousPeriodNotice);
            return;
        }
        const int step = right ? m_nRowsPerDay : -m_nRowsPerDay;
        focus = f + step;
        // The other end moves by the same day, so the range keeps its length. With 49 rows, focus
        // 60 and anchor 64, Right gives focus 113 and anchor 109.
        if (!shift)
            anchor = (f == m_nFocusCell ? m_nAnchorCell : m_nFocusCell) + step;
        break;
    }
    default: return;
    }
    if (scroll >= 0)
        ScrollGrid(scroll);
    SetFocusIndex(std::clamp(focus, 0, std::max(0, m_cellCount - 1)));
    SelectDayColumn(m_nFocusCell);
    ModifyAllItemFlags(0, visualstate::kSelected | visualstate::kFocused, TRUE);
    m_nFocusIndex = -1;
    // Up, Down, Home, End and the page keys leave a single selected cell unless Shift holds the
    // anchor.
    if (!shift && key != VK_LEFT && key != VK_RIGHT)
        anchor = m_nFocusCell;
    SetAnchorIndex(std::clamp(anchor, 0, std::max(0, m_cellCount - 1)));
    SetCellSelection(m_nAnchorCell, m_nFocusCell, TRUE);
}

void CMultiDayTable::TrackMouseDrag(UINT, CPoint point)
{
    if (HitTestCell(point, nullptr) < 0)
        return;
    // A drag that began in the all-day row selects whole days, even while the pointer is over the
    // time grid.
    if (CellRow(m_nAnchorCell) == 0) {
        const int cell = HitTestAllDayCell(point, nullptr);
        if (cell != m_nFocusCell) {
            SetFocusIndex(cell);
            SetCellSelection(m_nAnchorCell, m_nFocusCell, TRUE);
        }
        return;
    }
    int d = HitTestTimeCell(point, nullptr);
    if (point.x < m_nRulerWidth)
        d = CellColumn(std::max(0, m_nFocusCell)) * m_nRowsPerDay + CellRow(d);
    const int lastVisible = m_nTopRow + m_nVisibleRows - 1;
    int scrolledFocusRow = -1;
    // The pointer must have moved more than 10 pixels from where the button went down; otherwise a
    // plain press in the top or bottom visible row would scroll at once. Each call scrolls by one
    // row at most.
    if (point.y < m_ptButtonDown.y - kDragScrollDistance && CellRow(d) <= m_nTopRow && m_nTopRow > m_nFirstRow) {
        SetTopRow(m_nTopRow - 1);
        scrolledFocusRow = m_nTopRow;
    } else if (point.y > m_ptButtonDown.y + kDragScrollDistance && CellRow(d) == lastVisible &&
               m_nTopRow < m_nRowEnd - m_nVisibleRows) {
        SetTopRow(std::min(m_nTopRow + 1, m_nRowEnd - m_nVisibleRows));
        scrolledFocusRow = m_nTopRow + m_nVisibleRows - 1;
    }
    if (scrolledFocusRow >= 0) {
        // The selection catches up with the next paint.
        m_nFocusCell = CellColumn(d) * m_nRowsPerDay + scrolledFocusRow;
        if (m_pOwner)
            m_pOwner->SyncTimeScrollBar();
        LayoutTimedItems();
        if (m_hWnd)
            InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    if (CellRow(d) == 0)
        m_nAnchorCell = CellColumn(m_nAnchorCell) * m_nRowsPerDay;
    else
        d = CellColumn(d) * m_nRowsPerDay +
            (d > m_nFocusCell ? std::min(CellRow(d), lastVisible) : std::max(CellRow(d), m_nTopRow));
    SetFocusIndex(d);
    SetCellSelection(m_nAnchorCell, m_nFocusCell, TRUE);
}

void CMultiDayTable::Relayout(BOOL sortFirst)
{
    // Layout does nothing for a table with an owner, so the request has to go to the view.
    if (m_pOwner) {
        m_pOwner->LayoutTables(sortFirst, FALSE);
        return;
    }
    if (sortFirst)
        SortItems();
    Layout(nullptr);
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- Drop scrolling ----

DROPEFFECT CMultiDayTable::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    // Forgets the zone of the previous drag; otherwise a new drag that enters the same zone would
    // miss its first step.
    m_lastDragScroll = kNoDragScroll;
    return CBaseTableCalendar::OnDragEnter(data, keyState, point);
}

DROPEFFECT CMultiDayTable::OnDragScroll(DWORD keyState, CPoint point, WORD* scrollCode)
{
    // The zones are the top and the bottom row of the grid, each only while the grid can scroll that
    // way: on a grid that cannot, those rows take drops like any other.
    WORD code = kNoDragScroll;
    const RECT& grid = m_rcGrid;
    const int zone = m_nTimeRowHeight;
    if (::PtInRect(&grid, point) && m_nVisibleRows > 0) {
        if (point.y < grid.top + zone && m_nTopRow > m_nFirstRow)
            code = WORD(SB_LINEUP << 8 | 0xFF);
        else if (point.y >= grid.bottom - zone && m_nTopRow < m_nRowEnd - m_nVisibleRows)
            code = WORD(SB_LINEDOWN << 8 | 0xFF);
    }
    // Steps once on entering a zone or changing to the other. While the pointer rests there, the
    // code is only reported to the caller.
    if (code != kNoDragScroll && code != m_lastDragScroll)
        OnDragScrollStep(code);
    m_lastDragScroll = code;
    if (scrollCode)
        *scrollCode = code;
    // A drop let go while the grid scrolls copies with Ctrl held, as a drop anywhere else in it does.
    return DROPEFFECT_SCROLL | ((keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
}

int CMultiDayTable::OnDragScrollStep(WORD scrollCode)
{
    const int vertical = scrollCode >> 8;
    if (vertical == 0xFF)
        return 0;
    const int top = m_nTopRow;
    ScrollGrid(vertical);
    // The scroll may have been passed to the view, so success is read from whether the top row
    // moved.
    return m_nTopRow != top ? 1 : 0;
}
