// How a list table answers the user: the focus row and the selection by mouse and keyboard, hot
// tracking, scrolling, the row tooltips, and the header's column operations (sorting by a click,
// resizing down to 9 pixels, fitting a column to its contents, removing a column).
#include "ui/tables/CBaseTableReport.h"

#include "core/text/CStringTable.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ScrollWindow.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarDraw.h"
#include "ui/tables/CFieldChooserDlg.h"
#include "ui/tables/CFieldSortOrderDlg.h"
#include "ui/tables/ColumnHeaderItems.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

namespace {

// OnTrack, the end-of-tracking notice and the item-changing notice share this limit. If they
// differed, the line could stop at one width and the column end up at another.
constexpr int kMinimumColumnWidth = 9;
constexpr UINT kLastColumnMessage = 59427; // "At least one column must be shown in the view."
constexpr int kHeaderMenuPosition = 9;

// The high bit tells whether the key is down as of the message being handled. The low bit is the
// toggle state and must not be tested here.
bool KeyHeld(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

// ---- selection ----------------------------------------------------------------------------------

BOOL CBaseTableReport::SelectRange(int anchor, int position, BOOL redraw)
{
    // -1 stands for no row. The selection is then left as it was and the caller gets FALSE.
    if (anchor == -1 || position == -1 || m_items.GetSize() == 0)
        return FALSE;
    const int first = std::min(anchor, position), last = std::max(anchor, position);
    const DWORD both = visualstate::kFocused | visualstate::kSelected;
    // The walk covers the whole table, not just the range, because rows outside it must lose their
    // selection. With anchor 5 and position 2 in a table of 8 rows, rows 2 to 5 end up selected
    // and rows 0, 1, 6 and 7 do not.
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CBaseVisualItem* item = m_items.GetAt(i);
        const bool inside = i >= first && i <= last;
        const bool selected = item->HasState(visualstate::kSelected);
        // A row already in the wanted state is neither changed nor redrawn, so extending a range
        // by one row repaints just that row.
        if (inside == selected)
            continue;
        item->m_state = inside ? (item->m_state | both) : (item->m_state & ~both);
        if (redraw)
            InvalidateItem(item);
    }
    if (!m_bSelectByItem)
        return TRUE;
    // This pass has to follow the first one, which deselects everything outside the range. If an
    // item in range 2 to 3 also has a row 6, the first pass clears row 6 and this one selects it
    // again.
    for (int i = first; i <= last && i < m_items.GetSize(); ++i) {
        const CBaseVisualItem* inside = m_items.GetAt(i);
        if (!inside->HasFlags(rowflag::kSpansDays | rowflag::kCrossesMidnight))
            continue;
        for (int j = 0; j < m_items.GetSize(); ++j) {
            CBaseVisualItem* other = m_items.GetAt(j);
            // Rows inside the range were settled above, so only those outside are matched, and one
            // that is already selected is not redrawn again.
            if ((j < first || j > last) && other->IsSameOccurrence(*inside) && !other->HasState(visualstate::kSelected)) {
                other->m_state |= both;
                if (redraw)
                    InvalidateItem(other);
            }
        }
    }
    return TRUE;
}

// Zero bits under a mask of both flags clears them on the rows. Neither the focus index nor the
// anchor moves, so callers that start a new selection set those themselves.
void CBaseTableReport::ClearSelection(BOOL redraw)
{
    ModifyAllItemFlags(0, visualstate::kFocused | visualstate::kSelected, redraw);
}

// Adds to the selection without clearing other rows and without moving the focus index or the
// anchor. A caller that wants a single selected row calls ClearSelection first and SetFocusIndex
// afterwards.
void CBaseTableReport::SelectRow(int row, BOOL redraw)
{
    CBaseVisualItem* item = GetVisualItem(row);
    if (!item)
        return;
    const DWORD both = visualstate::kFocused | visualstate::kSelected;
    if (m_bSelectByItem) {
        // Going by uid and start rather than by row lets the change reach other rows that show the
        // same item.
        ModifyItemFlags(item->m_uid, item->m_start, TRUE, both, both, redraw);
        return;
    }
    if ((item->m_state & both) != both) {
        item->m_state |= both;
        if (redraw)
            InvalidateItem(item);
    }
}

void CBaseTableReport::SelectAll()
{
    // The flags are changed without redrawing row by row, and the single invalidation below covers
    // the whole table.
    ModifyAllItemFlags(visualstate::kFocused | visualstate::kSelected, visualstate::kFocused | visualstate::kSelected,
                       FALSE);
    InvalidateAll();
}

void CBaseTableReport::OnFocusGained()
{
    SendNotify(int(NM_SETFOCUS));
    ModifyAllItemFlags(visualstate::kFocused, visualstate::kFocused, FALSE);
    // The focus row is invalidated separately because it need not be selected: Ctrl+Space can
    // deselect it and leave the focus there.
    InvalidateSelected();
    InvalidateItem(GetVisualItem(m_nFocusIndex));
    UpdateWindow();
}

void CBaseTableReport::OnFocusLost()
{
    ModifyAllItemFlags(0, visualstate::kFocused, FALSE);
    InvalidateSelected();
    InvalidateItem(GetVisualItem(m_nFocusIndex));
    UpdateWindow();
}

int CBaseTableReport::RemoveVisualItem(int index)
{
    // Must be worked out before the base removes the row, since the count is different afterwards.
    const bool last = index == m_items.GetSize() - 1;
    const int hot = CBaseTable::RemoveVisualItem(index);
    if (index < m_nFocusIndex || last)
        SetFocusIndex(std::max(0, m_nFocusIndex - 1));
    m_nAnchorIndex = std::max(0, m_nAnchorIndex - 1);
    return hot;
}

BOOL CBaseTableReport::RemoveVisualItemsWithFlags(DWORD mask)
{
    BOOL removed = FALSE;
    // Runs from the end so that a removal does not shift the rows still to be checked. A row goes
    // only when it has all bits of the mask, so a mask of 0 would match every row.
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if ((m_items.GetAt(i)->m_state & mask) == mask) {
            RemoveVisualItem(i);
            removed = TRUE;
        }
    if (removed) {
        // In an emptied table the upper limit becomes 0 rather than -1, so focus and anchor both
        // rest at 0. Code that reads them must still check that a row exists.
        const int last = std::max(0, m_items.GetSize() - 1);
        m_nFocusIndex = std::clamp(m_nFocusIndex, 0, last);
        m_nAnchorIndex = std::clamp(m_nAnchorIndex, 0, last);
        if (m_items.GetSize() == 0)
            m_nTopRow = 0;
    }
    return removed;
}

// ---- mouse --------------------------------------------------------------------------------------

int CBaseTableReport::HitTest(CPoint point, int* index)
{
    if (point.y < 0)
        return tablehit::kNothing;
    // The point comes in client coordinates, while WM_NCHITTEST expects screen coordinates packed
    // as two 16-bit halves.
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // The scroll bars are not part of the client area, so the window itself is asked about them
    // before any row is considered.
    const LRESULT nc = ::SendMessageW(m_hWnd, WM_NCHITTEST, 0, MAKELONG(WORD(screen.x), WORD(screen.y)));
    if (nc == HTHSCROLL)
        return tablehit::kHorzScrollBar;
    if (nc == HTVSCROLL)
        return tablehit::kVertScrollBar;
    const int row = HitTestItem(point);
    if (row < 0)
        return tablehit::kNothing;
    // The index is written only on a row hit. Callers preset their variable to -1 and rely on the
    // return value.
    if (index)
        *index = row;
    return tablehit::kItem;
}

// Answers only a click in the completion column of a task row. The toggle works on the whole
// selection, so the clicked row must be selected before this call, as OnItemButtonUp does.
BOOL CBaseTableReport::OnIconCellClick(int row, int fieldId)
{
    const CBaseVisualItem* item = GetVisualItem(row);
    if (fieldId != int(fieldid::kComplete) || !item || item->m_kind != itemkind::kTask)
        return FALSE;
    ToggleCompletionOfSelection();
    return TRUE;
}

int CBaseTableReport::HitTestColumn(int x)
{
    if (!m_bHasColumns || !m_header.m_hWnd)
        return -1;
    // The header window is shifted left by the horizontal scroll position, so that position is
    // added to turn a client x into a header x.
    return m_header.FieldIdAtX(x + GetHorzPosition() + 1);
}

void CBaseTableReport::OnItemButtonDown(UINT keys, int x, int y)
{
    SetFocus();
    int row = -1;
    if (HitTest(CPoint(x, y), &row) != tablehit::kItem)
        return;
    // Read before any branch changes the selection. The press either acts at once (m_nClickState
    // 0) or leaves work for OnItemButtonUp: 1 reduces the selection to the row under the release,
    // 2 deselects that row.
    const bool selected = GetVisualItem(row)->HasState(visualstate::kSelected);
    const bool shift = (keys & MK_SHIFT) != 0, control = (keys & MK_CONTROL) != 0;
    if (control) {
        if (selected) {
            // Ctrl on a selected row waits for the release to deselect it, while Ctrl on an
            // unselected row takes effect immediately.
            m_nClickState = 2;
        } else {
            SelectRow(row, TRUE);
            SetFocusIndex(row);
            m_nClickState = 0;
        }
    } else if (shift) {
        if (m_bSelectByItem && !selected)
            SelectRow(row, TRUE);
        SetFocusIndex(row);
        m_nClickState = 0;
    } else {
        // A plain press on a row that is already selected keeps a selection of several rows intact
        // until the button is released. Only an unselected row replaces the selection right away.
        if (!selected) {
            ClearSelection(TRUE);
            SelectRow(row, TRUE);
            SetFocusIndex(row);
        }
        m_nClickState = 1;
    }
    // With Shift the anchor stays put, so repeated Shift clicks measure from the same row: anchor
    // 2 and a press on row 5 select 2 to 5, and a further press on row 3 leaves 2 to 3. Any other
    // press moves the anchor to the focus row.
    if (shift)
        SelectRange(m_nAnchorIndex, m_nFocusIndex, TRUE);
    else
        m_nAnchorIndex = m_nFocusIndex;
    // The capture brings the release to this window even when it happens outside, and
    // OnItemButtonUp returns early without it.
    SetCapture(m_hWnd);
    m_ptButtonDown = CPoint(x, y);
    m_bButtonDown = TRUE;
}

void CBaseTableReport::OnItemButtonUp(UINT, int x, int y)
{
    if (GetCapture() != m_hWnd)
        return;
    POINT screen{x, y};
    ::ClientToScreen(m_hWnd, &screen);
    // The capture is dropped only when the pointer is over another window. Over the table it
    // stays, because hot tracking uses it to notice the pointer leaving.
    if (WindowFromPoint(screen) != m_hWnd)
        ReleaseCapture();
    const int action = m_nClickState;
    if (action == 0)
        return;
    // Cleared before the hit test, so a release beside the rows cancels the pending action instead
    // of leaving it for a later click.
    m_nClickState = 0;
    int row = -1;
    if (HitTest(CPoint(x, y), &row) != tablehit::kItem)
        return;
    CBaseVisualItem* item = GetVisualItem(row);
    if (action == 1) {
        ClearSelection(TRUE);
        SelectRow(row, TRUE);
        SetFocusIndex(row);
        m_nAnchorIndex = row;
        // Comes after the row has become the selection, since the completion toggle acts on the
        // selected rows.
        OnIconCellClick(row, HitTestColumn(x));
        return;
    }
    if (item->HasState(visualstate::kSelected)) {
        // An occurrence shown on several rows is deselected on all of them. The pointer comparison
        // makes sure the clicked row itself is included whatever the occurrence test says.
        for (CBaseVisualItem* other : m_items)
            if (other->IsSameOccurrence(*item) || other == item) {
                other->m_state &= ~DWORD(visualstate::kFocused | visualstate::kSelected);
                InvalidateItem(other);
            }
        SetFocusIndex(row);
        m_nAnchorIndex = row;
        ScheduleDetailsUpdate();
    }
}

void CBaseTableReport::OnItemRightButtonDown(UINT, int x, int y)
{
    SetFocus();
    int row = -1;
    if (HitTest(CPoint(x, y), &row) != tablehit::kItem)
        return;
    // A right press on a selected row keeps the selection, so a menu command can apply to several
    // rows. On an unselected row the selection is replaced by that row.
    if (!GetVisualItem(row)->HasState(visualstate::kSelected)) {
        ClearSelection(TRUE);
        SelectRow(row, TRUE);
    }
    SetFocusIndex(row);
    m_nAnchorIndex = row;
}

void CBaseTableReport::OnItemDoubleClick(UINT, int x, int y)
{
    POINT screen{x, y};
    ::ClientToScreen(m_hWnd, &screen);
    if (GetCapture() == m_hWnd && WindowFromPoint(screen) != m_hWnd)
        ReleaseCapture();
    int row = -1;
    // A row opens through the selection, which the first click of the pair has already set.
    // Anything other than a row asks for a new item, except in the deleted items table, which just
    // beeps.
    if (HitTest(CPoint(x, y), &row) == tablehit::kItem) {
        OpenSelectedItem();
        return;
    }
    if (m_nTableType == tabletype::kDeletedItems)
        MessageBeep(MB_ICONWARNING);
    else
        RequestNewItem();
}

void CBaseTableReport::OnHotTracking(CPoint point)
{
    if (!m_bHotTracking)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // The pointer counts as gone when it is outside the client area or when another window covers
    // the table at that place.
    if (!PtInRect(&client, point) || WindowFromPoint(screen) != m_hWnd) {
        // While a button is down the capture belongs to the press and must survive the pointer
        // leaving.
        if (GetCapture() == m_hWnd && !m_bButtonDown)
            ReleaseCapture();
        const int old = m_nHotRow;
        m_nHotRow = -1;
        InvalidateItem(GetVisualItem(old));
        return;
    }
    const int row = HitTestItem(point);
    if (row == m_nHotRow)
        return;
    // Without the capture no move message would arrive once the pointer is outside, and the last
    // row would stay hot. It is taken on the step from no hot row to a row, not on each change
    // between rows.
    if (m_nHotRow < 0 && row >= 0 && GetCapture() != m_hWnd)
        SetCapture(m_hWnd);
    const int old = m_nHotRow;
    // The new index is stored before both rows are invalidated, so the painting finds the old row
    // cold and the new one hot.
    m_nHotRow = row;
    InvalidateItem(GetVisualItem(row));
    InvalidateItem(GetVisualItem(old));
}

// ---- keyboard and scrolling -----------------------------------------------------------------------

void CBaseTableReport::OnKeyDownMessage(UINT key, UINT flags)
{
    NotifyKeyDown(key, flags);
    // Ctrl+Tab is left alone here so that it neither reaches OnItemKey nor moves anything in the
    // table.
    if (key == VK_TAB && KeyHeld(VK_CONTROL))
        return;
    // OnItemKey comes before the built-in keys, and a key it accepts goes no further.
    if (OnItemKey(key))
        return;
    if (key == VK_RETURN) {
        // Enter opens an item only when exactly one row is selected. With none or several the key
        // does nothing.
        if (GetSelectedCount() == 1)
            OpenSelectedItem();
        return;
    }
    switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        MoveFocusByKey(key);
        return;
    case VK_SPACE:
        OnToggleSelectionKey(key);
        return;
    case 'A':
        if (KeyHeld(VK_CONTROL) && m_items.GetSize() > 0)
            SelectAll();
        return;
    default:
        return;
    }
}

// Gives the row the focus should move to and the scroll code that goes with it, with -1 for no
// scrolling. It changes nothing itself, and false means the key does not move the focus.
bool CBaseTableReport::FindKeyTarget(UINT key, int& row, int& code)
{
    const int focus = m_nFocusIndex, top = m_nTopRow, visible = GetVisibleRowCount(), rows = GetRowCount();
    switch (key) {
    case VK_PRIOR:
        row = focus - visible >= 0 ? focus - visible : 0;
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        // With 30 rows and 10 visible, Page Down takes the focus from row 5 to 15, and from row 25
        // to the last row, 29.
        row = focus + visible < rows - 1 ? focus + visible : rows - 1;
        code = SB_PAGEDOWN;
        break;
    case VK_END:
        row = std::max(0, rows - 1);
        code = SB_BOTTOM;
        break;
    case VK_HOME:
        row = 0;
        code = top >= 1 ? SB_TOP : -1;
        break;
    case VK_UP:
        row = std::max(0, focus - 1);
        code = row < top ? SB_LINEUP : -1;
        break;
    case VK_DOWN:
        row = std::max(0, std::min(focus + 1, rows - 1));
        // The last fully visible row is top + visible - 1. With top 0 and 10 visible rows, moving
        // from row 8 to 9 needs no scrolling, while moving from 9 to 10 scrolls one line.
        code = top + visible - 1 < row ? SB_LINEDOWN : -1;
        break;
    default:
        return false;
    }
    return true;
}

void CBaseTableReport::MoveFocusByKey(UINT key)
{
    // The side arrows scroll the columns and leave focus and selection untouched.
    if (key == VK_LEFT || key == VK_RIGHT) {
        ScrollHorizontal(key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        return;
    }
    int row = m_nFocusIndex, code = -1;
    if (!FindKeyTarget(key, row, code))
        return;
    SetFocusIndex(row);
    if (code >= 0)
        ScrollVertical(code, 0);
    // Without Shift the anchor joins the focus and the range below shrinks to one row. With anchor
    // 4 and focus 6, Down selects row 7 alone, while Shift+Down selects 4 to 7.
    if (!KeyHeld(VK_SHIFT)) {
        ClearSelection(TRUE);
        m_nAnchorIndex = m_nFocusIndex;
    }
    SelectRange(m_nAnchorIndex, m_nFocusIndex, TRUE);
    // The scroll step above moves by a line or a page from the current top, which is not enough
    // when the focus row was scrolled out of view before the key. This call brings it back in.
    EnsureVisible(GetVisualItem(m_nFocusIndex), 0);
    // The rows may have moved under a pointer that stood still. A mouse move sent for its present
    // position makes the hot row match again.
    if (m_bHotTracking && m_hWnd) {
        POINT cursor;
        GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        ::SendMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELONG(WORD(cursor.x), WORD(cursor.y)));
    }
    ScheduleDetailsUpdate();
}

void CBaseTableReport::OnToggleSelectionKey(UINT key)
{
    // Only Ctrl+Space without Shift toggles. It flips the focus row and leaves the other rows and
    // the anchor as they are.
    if (key != VK_SPACE || !KeyHeld(VK_CONTROL) || KeyHeld(VK_SHIFT) || m_items.GetSize() == 0)
        return;
    CBaseVisualItem* item = GetVisualItem(m_nFocusIndex);
    if (!item)
        return;
    const DWORD both = visualstate::kFocused | visualstate::kSelected;
    item->m_state = item->HasState(visualstate::kSelected) ? (item->m_state & ~both) : (item->m_state | both);
    InvalidateItem(item);
    ScheduleDetailsUpdate();
}

void CBaseTableReport::EnsureVisible(const CBaseVisualItem* item, int mode)
{
    // A row height of 0 would make the divisions below fail.
    if (!item || m_nRowHeight == 0)
        return;
    // Item positions are measured from the first row, not from the scrolled view, so dividing by
    // the row height gives row numbers comparable with m_nTopRow.
    const int r0 = item->top / m_nRowHeight, r1 = item->bottom / m_nRowHeight;
    int top = m_nTopRow;
    // Mode 1 puts the item at the top even if it is already visible. Otherwise the table scrolls
    // only when the item lies partly or wholly outside the view.
    if (mode == 1) {
        top = r0;
    } else if (r0 >= m_nTopRow && r1 < m_nTopRow + GetVisibleRowCountPartial()) {
        return;
    } else if (r0 < m_nTopRow) {
        top = r0;
    } else {
        // For an item below the view: with row height 20, item top 240, bottom 260 and 10 visible
        // rows, r0 is 12, r1 is 13 and the new top is 3, which shows rows 3 to 12. The limit r0
        // keeps the start of an item taller than the view visible.
        top = std::min(r0, std::max(0, r1 - GetVisibleRowCount()));
    }
    if (top == m_nTopRow)
        return;
    m_nTopRow = top;
    UpdateScrollBars();
    InvalidateAll();
}

void CBaseTableReport::ScrollVertical(int code, int position)
{
    const int top = m_nTopRow, visible = GetVisibleRowCount(), rows = GetRowCount();
    int wanted = top;
    switch (code) {
    case SB_LINEUP:
        wanted = std::max(0, top - 1);
        break;
    case SB_LINEDOWN:
        // With fewer rows than fit, this is negative: 3 rows and 10 visible give -7. The limit to
        // 0 after the switch corrects it.
        wanted = std::min(top + 1, rows - visible);
        break;
    case SB_PAGEUP:
        wanted = std::max(0, top - visible);
        break;
    case SB_PAGEDOWN:
        // With 30 rows and 10 visible, top 5 moves on to 15, but top 15 stops at 20 so that the
        // last page stays full.
        wanted = rows < top + 2 * visible ? std::max(0, rows - visible) : top + visible;
        break;
    case SB_THUMBPOSITION:
        wanted = std::clamp(position, 0, std::max(0, rows - visible));
        break;
    case SB_THUMBTRACK: {
        // The position in the scroll message has only 16 bits, so during a drag the full track
        // position is read from the bar.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        CustomScrollBar_GetInfo(m_hWnd, SB_VERT, &info, SIF_TRACKPOS);
        wanted = info.nTrackPos;
        break;
    }
    case SB_TOP:
        wanted = 0;
        break;
    case SB_BOTTOM:
        wanted = std::max(0, rows - visible);
        break;
    default:
        return;
    }
    wanted = std::max(0, wanted);
    if (wanted == top)
        return;
    m_nTopRow = wanted;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The header strip is left out of the scrolled area, so it stays in place while the rows move.
    client.top = m_nHeaderHeight;
    // Moves the pixels opposite to the change of the top row: from top 5 to 8 with 20-pixel rows
    // gives -60, which shifts the picture up.
    ScrollWindow(m_hWnd, 0, (top - wanted) * m_nRowHeight, &client, &client);
    UpdateScrollBars();
}

void CBaseTableReport::ScrollHorizontal(int code, int position)
{
    if (!(GetStyle() & WS_HSCROLL))
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int p = GetHorzPosition(), w = client.right, s = m_nTotalWidth;
    int wanted = p;
    switch (code) {
    // A line step is an eighth of the client width, cut at the ends. With total width 1000, client
    // width 800 and position 150, a step right is min(50, 100), which leads to 200.
    case SB_LINELEFT: wanted = p - std::min(p, w / 8); break;
    case SB_LINERIGHT: wanted = p + std::min(s - w - p, w / 8); break;
    case SB_PAGELEFT: wanted = std::max(0, p - w); break;
    case SB_PAGERIGHT: wanted = std::min(s, p + w); break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: wanted = position; break;
    case SB_LEFT: wanted = 0; break;
    case SB_RIGHT: wanted = std::max(0, s - w); break;
    default: return;
    }
    if (wanted == p)
        return;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, wanted, 0};
    CustomScrollBar_SetInfo(m_hWnd, SB_HORZ, &info);
    // Read back after setting, so header and rows move by the position the bar really took, which
    // can differ from the one asked for.
    const int now = GetHorzPosition();
    if (m_header.m_hWnd) {
        RECT header;
        ::GetWindowRect(m_header.m_hWnd, &header);
        ::SetWindowPos(m_header.m_hWnd, nullptr, -now, 0, std::max(s, w), header.bottom - header.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        m_header.UpdateWindow();
    }
    RECT rows = client;
    rows.top = m_nHeaderHeight;
    ScrollWindow(m_hWnd, p - now, 0, &rows, &rows);
    UpdateScrollBars();
}

int CBaseTableReport::OnScroll(int codes, int)
{
    // The high byte holds the vertical scroll code and the low byte the horizontal one. The
    // vertical byte is tested first: 0x01FF scrolls a line down, 0xFF01 a line to the right. Codes
    // that match nothing return 0.
    const int vertical = (codes >> 8) & 0xFF, horizontal = codes & 0xFF;
    if (codes < 256)
        ScrollVertical(SB_LINEUP, 0);
    else if (vertical == 1)
        ScrollVertical(SB_LINEDOWN, 0);
    else if (horizontal == 0)
        ScrollHorizontal(SB_LINELEFT, 0);
    else if (horizontal == 1)
        ScrollHorizontal(SB_LINERIGHT, 0);
    else
        return 0;
    POINT cursor;
    GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    // The rows have moved under the pointer, so the hot row is worked out again.
    OnHotTracking(CPoint(cursor));
    return 1;
}

// ---- columns by the header ------------------------------------------------------------------------

int CBaseTableReport::GetContextMenuId(CPoint point)
{
    // A context menu opened from the keyboard comes with the point (-1, -1), which must not be
    // taken for a place on the header.
    const bool fromKeyboard = point.x == -1 && point.y == -1;
    if (m_header.m_hWnd && !fromKeyboard && point.y < m_nHeaderHeight) {
        HDHITTESTINFO hit{};
        hit.pt = POINT{point.x + GetHorzPosition(), point.y};
        m_header.HitTest(&hit);
        if (hit.iItem >= 0 && (hit.flags & (HHT_ONHEADER | HHT_ONDIVIDER))) {
            // Kept for the menu's commands: sorting and removing a column both read it and reset
            // it to -1 when done.
            m_nMenuColumn = hit.iItem;
            return kHeaderMenuPosition;
        }
    }
    return CBaseTable::GetContextMenuId(point);
}

void CBaseTableReport::RemoveMenuColumn()
{
    if (m_nMenuColumn < 0 || !m_header.m_hWnd)
        return;
    // The last column cannot be removed; the user gets a message and the layout stays as it is.
    if (m_header.GetItemCount() <= 1) {
        MessageBoxW(m_hWnd, LoadResourceString(kLastColumnMessage).GetString(), nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    // The width has to be subtracted while the column still exists, because it is read from the
    // header.
    m_nTotalWidth -= HeaderItemWidth(m_nMenuColumn);
    m_header.DeleteItem(m_nMenuColumn);
    // After the deletion the index would name a different column or none.
    m_nMenuColumn = -1;
    UpdateHorzScroll(0, GetHorzPosition());
    InvalidateAll();
    SaveSettings();
}

void CBaseTableReport::DrawTrackingLine(HDC dc, int x)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // With this pen mode, drawing the same line a second time restores the pixels beneath. Each
    // line drawn must therefore be drawn again at the same x to erase it, and m_nTrackingLine
    // remembers where it is.
    const int old = SetROP2(dc, R2_NOTXORPEN);
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, client.bottom);
    SetROP2(dc, old);
}

void CBaseTableReport::DrawTrackingLine(int x)
{
    HDC dc = GetDC(m_hWnd);
    DrawTrackingLine(dc, x);
    ReleaseDC(m_hWnd, dc);
}

void CBaseTableReport::OnBeginTrack(int headerIndex)
{
    const int p = GetHorzPosition();
    RECT column;
    m_header.GetItemRect(headerIndex, &column);
    POINT cursor;
    GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    // All three values are in client coordinates. For a column from 100 to 180, a scroll position
    // of 30 and the pointer at 148, the line is at 150, the offset is 2 and the left edge is 70.
    m_nTrackingLine = column.right - p;
    m_nTrackingOffset = column.right - p - cursor.x;
    m_nTrackingColumnLeft = column.left - p;
    DrawTrackingLine(m_nTrackingLine);
}

// The line stops 9 pixels right of the column's left edge, and the pointer is held there too.
void CBaseTableReport::OnTrack(int pointerX)
{
    // The offset keeps the line as far from the pointer as it was at the press, so it does not
    // jump on the first move.
    int x = pointerX + m_nTrackingOffset;
    if (x < m_nTrackingColumnLeft + kMinimumColumnWidth) {
        x = m_nTrackingColumnLeft + kMinimumColumnWidth;
        // With the left edge at 70 and an offset of 2, the line stops at 79 and the pointer is
        // held at 77. Its height on the screen is not changed.
        POINT held{x - m_nTrackingOffset, 0};
        POINT cursor;
        GetCursorPos(&cursor);
        ::ClientToScreen(m_hWnd, &held);
        SetCursorPos(held.x, cursor.y);
    }
    if (x == m_nTrackingLine)
        return;
    // The old line is erased before the new one is drawn. Skipping either call would leave a stray
    // line on the screen.
    if (m_nTrackingLine >= 0)
        DrawTrackingLine(m_nTrackingLine);
    m_nTrackingLine = x;
    DrawTrackingLine(x);
}

void CBaseTableReport::OnEndTrack(int headerIndex, int newWidth)
{
    if (m_nTrackingLine >= 0)
        DrawTrackingLine(m_nTrackingLine);
    m_nTrackingLine = -1;
    m_nTrackingOffset = 0;
    m_nTrackingColumnLeft = 0;
    // The header still has the old width at this point, so it is exchanged in the sum: columns of
    // 100, 80 and 60 with the second going to 120 give 240 - 80 + 120 = 280.
    m_nTotalWidth = SumColumnWidths() - HeaderItemWidth(headerIndex) + newWidth;
    UpdateHorzScroll(0, GetHorzPosition());
    Layout(nullptr);
    InvalidateAll();
}

void CBaseTableReport::OnDividerDoubleClick(int headerIndex)
{
    char16_t title[81] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_WIDTH;
    item.pszText = title;
    item.cchTextMax = 80;
    if (!m_header.GetItem(headerIndex, &item))
        return;
    // A column with an image in its header gets a fixed width of 18. Other columns are measured
    // from their contents and title.
    const int width = (item.fmt & HDF_IMAGE) ? 18 : AutoSizeColumn(UINT(item.lParam), CString(title));
    if (width == item.cxy)
        return;
    HDITEMW change{};
    change.mask = HDI_WIDTH;
    change.cxy = width;
    m_header.SetItem(headerIndex, &change);
    m_nTotalWidth += width - item.cxy;
    UpdateHorzScroll(0, GetHorzPosition());
    SaveSettings();
    Layout(nullptr);
    InvalidateAll();
}

// TRUE means the notice is answered with the value in result. FALSE passes it on to the base
// class.
BOOL CBaseTableReport::OnHeaderNotify(NMHDR* header, LRESULT* result)
{
    auto* notice = reinterpret_cast<NMHEADERW*>(header);
    switch (header->code) {
    case NM_RCLICK:
        SetFocus();
        return FALSE;
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
        OnBeginTrack(notice->iItem);
        *result = FALSE;
        return TRUE;
    case HDN_TRACKW: {
        // The pointer is read directly, because OnTrack needs its client position rather than the
        // width carried by the notice.
        POINT cursor;
        GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        OnTrack(cursor.x);
        return TRUE;
    }
    case HDN_ENDTRACKW:
    case HDN_ENDTRACKA: {
        const int width = std::max(kMinimumColumnWidth, notice->pitem ? notice->pitem->cxy : 0);
        // The corrected width is written back into the notice, so the header takes the limited
        // value and not the one the user dragged to.
        if (notice->pitem)
            notice->pitem->cxy = width;
        OnEndTrack(notice->iItem, width);
        // The header takes the width when this answer lets it; the settings follow its new width.
        *result = FALSE;
        HDITEMW change{};
        change.mask = HDI_WIDTH;
        change.cxy = width;
        m_header.SetItem(notice->iItem, &change);
        SaveSettings();
        return TRUE;
    }
    case HDN_ITEMCHANGINGW:
        // Whatever the pointer did, no column ends narrower than the resizing's stop.
        if (notice->pitem && (notice->pitem->mask & HDI_WIDTH) && notice->pitem->cxy < kMinimumColumnWidth) {
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    case HDN_ITEMCLICKW:
        // The click names no direction and passes -1, while the menu commands pass 0 or 1.
        SortByColumn(notice->iItem, -1);
        return TRUE;
    case HDN_ENDDRAG:
        InvalidateAll();
        return FALSE;
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA:
        OnDividerDoubleClick(notice->iItem);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- row tooltips -------------------------------------------------------------------------------

int CBaseTableReport::RowToolHitTest(CPoint point, RECT& rect)
{
    const int row = HitTestItem(point);
    if (row < 0 || !m_bHasColumns || !m_header.m_hWnd)
        return -1;
    RECT rowRect;
    GetVisualItemRect(GetVisualItem(row), rowRect);
    // Columns are walked in the order shown on screen, starting left of the client area by the
    // scrolled distance. Header index order would go wrong once a column has been dragged.
    int x = -GetHorzPosition();
    for (int index : DisplayOrder()) {
        HDITEMW item{};
        item.mask = HDI_WIDTH | HDI_FORMAT;
        m_header.GetItem(index, &item);
        const int left = x, right = x + item.cxy;
        x = right;
        if (point.x < left || point.x >= right)
            continue;
        // The last pixel column and the bottom pixel line of a cell give no tooltip, and neither
        // do columns with an image header.
        if (point.x == right - 1 || (item.fmt & HDF_IMAGE) || point.y == rowRect.bottom - 1)
            return -1;
        rect = RECT{left, rowRect.top, right - 1, rowRect.bottom - 1};
        // Packs row and header index into one positive id: row 2, column 3 gives 2 * 1024 + 3 + 1
        // = 2052. GetRowToolText takes the 1 off and divides to get both back, so the two must
        // change together. Ten bits leave room for 1024 columns.
        return row * 1024 + (index & 0x3FF) + 1;
    }
    return -1;
}

CString CBaseTableReport::GetRowToolText(int id)
{
    const int row = (id - 1) / 1024, index = (id - 1) % 1024;
    const CBaseVisualItem* item = GetVisualItem(row);
    if (!item || !m_header.m_hWnd)
        return CString();
    HDITEMW header{};
    header.mask = HDI_WIDTH | HDI_LPARAM | HDI_FORMAT;
    m_header.GetItem(index, &header);
    CString text;
    if (!GetCellText(item, HeaderItemFieldId(header), text) || text.IsEmpty())
        return CString();
    HDC dc = GetDC(m_hWnd);
    // The text is measured in the font of this row, since rows can differ in font. The old font
    // goes back in before the DC is released.
    HGDIOBJ old = SelectObject(dc, GetItemFont(item, FALSE));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // A tooltip appears only when the cell cuts its text off, counting 4 pixels of margin. In a
    // column of 100 pixels, a text of 96 fits and one of 97 gets a tooltip.
    if (header.cxy >= extent.cx + 4)
        return CString();
    m_strCellText = text;
    return text;
}

// ---- messages -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBaseTableReport, CBaseTable)
    ON_COMMAND_RANGE(cmd::kSortAscending, cmd::kSortDescending, OnSortByMenuColumn)
    ON_COMMAND(cmd::kRemoveColumn, RemoveMenuColumn)
    ON_COMMAND(cmd::kAddColumns, OnAddColumns)
    ON_COMMAND(cmd::kSortOrder, OnSortOrder)
    ON_COMMAND(cmd::kSelectAll, OnSelectAll)
END_MESSAGE_MAP()

void CBaseTableReport::OnSortByMenuColumn(UINT id)
{
    const int wanted = id == cmd::kSortAscending ? kSortAscending : kSortDescending;
    if (m_nMenuColumn >= 0) {
        CHeaderCtrlEx::ColumnSortInfo info = m_header.GetColumnSortInfo(m_nMenuColumn);
        // If the header has no direction for the column, it is looked up among the table's sorting
        // columns. A column already sorted the wanted way is not sorted again.
        if (info.direction == -1)
            for (const CSortingColumnInfo& column : m_sortingColumns)
                if (UINT(column.m_nColumn) == info.fieldId)
                    info.direction = column.m_nDirection;
        if (info.direction != wanted)
            SortByColumn(m_nMenuColumn, wanted == kSortAscending ? 0 : 1);
    }
    m_nMenuColumn = -1;
}

void CBaseTableReport::OnAddColumns()
{
    CFieldChooserDlg dialog(FALSE, this, this);
    // The dialog works on its own column list, so Cancel leaves the table and the saved settings
    // unchanged.
    GetColumnLayout(dialog.m_columns);
    if (dialog.DoModal() == IDOK) {
        SetColumnLayout(dialog.m_columns);
        SaveSettings();
        NotifyOwnerColumnsChanged();
    }
}

void CBaseTableReport::OnSortOrder()
{
    CFieldSortOrderDlg dialog(this, this);
    // The table takes over the sort order and the fields to show only after OK.
    if (dialog.DoModal() == IDOK)
        ApplySortOrder(dialog.m_sortingColumns, dialog.m_fieldsToShow);
}

void CBaseTableReport::OnSelectAll()
{
    if (m_items.GetSize() > 0)
        SelectAll();
}

bool CBaseTableReport::PassPressOutside(UINT message, WPARAM keys, LPARAM at)
{
    // The capture kept for the hot row must not take a press meant for another window: the pointer
    // can jump from a row onto a button with no move between, and the press then reaches the table.
    if (m_bButtonDown || GetCapture() != m_hWnd)
        return false;
    POINT screen = CPoint(at);
    ::ClientToScreen(m_hWnd, &screen);
    if (WindowFromPoint(screen) == m_hWnd)
        return false;
    // Must come before the press is routed, or the capture would still bind the pointer to this
    // table.
    ReleaseCapture();
    // The press goes to the window under the pointer, as it would have without the capture.
    PointerEvent press;
    press.kind = PointerEvent::Press;
    // Left is 0, right is 1 and middle is 2. A double click is passed on as a plain press.
    press.button = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ? 1 : message == WM_MBUTTONDOWN ? 2 : 0;
    press.screen = screen;
    press.time = ::GetTickCount();
    // Only Shift and Control are kept. The mouse button bits in the message are dropped, as the
    // button is given separately.
    press.keys = keys & (MK_SHIFT | MK_CONTROL);
    RouteInputEvent(press);
    return true;
}

LRESULT CBaseTableReport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        // A press handed to another window must not reach the base as well, or the table would
        // also act on it.
        if (PassPressOutside(message, wParam, lParam))
            return 0;
        return CBaseTable::WindowProc(message, wParam, lParam);
    case WM_CREATE: {
        // The base runs first. If it refuses the window with -1, neither the header nor the
        // settings are set up.
        const LRESULT result = CBaseTable::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        if (m_bHasColumns)
            m_header.Create(WS_CHILD | WS_VISIBLE | CCS_TOP | HDS_BUTTONS | HDS_HOTTRACK | HDS_DRAGDROP,
                            RECT{0, 0, 0, 0}, this, kReportHeaderId);
        SetFocusIndex(m_nTopRow);
        m_nAnchorIndex = m_nFocusIndex;
        LoadSettings(1);
        UpdateColors();
        UpdateScrollBarStyle();
        return result;
    }
    case WM_DESTROY:
        if (CustomScrollBar_GetState(m_hWnd))
            CustomScrollBar_Uninstall(m_hWnd);
        // Saved before the header is destroyed, because the column widths are held in that
        // control.
        SaveSettings();
        if (m_header.m_hWnd)
            m_header.DestroyWindow();
        return CBaseTable::WindowProc(message, wParam, lParam);
    case WM_SIZE: {
        // Noted before the base and the header layout handle the new size, since both values may
        // shift. If either did, the whole table is repainted.
        const int top = m_nTopRow, horizontal = GetHorzPosition();
        const LRESULT result = CBaseTable::WindowProc(message, wParam, lParam);
        // A size of 0 by 0, as for a minimised window, leaves the header and the scroll range
        // alone.
        if (lParam != 0 && m_bHasColumns && m_header.m_hWnd) {
            LayOutHeader();
            UpdateHorzScroll(0, GetHorzPosition());
            if (top != m_nTopRow || horizontal != GetHorzPosition())
                InvalidateAll();
        }
        return result;
    }
    case WM_KEYDOWN:
        OnKeyDownMessage(UINT(wParam), UINT(lParam));
        return 0;
    case WM_VSCROLL:
        // The position is the signed high word of wParam, so it is cut to 16 bits here.
        // ScrollVertical reads the bar itself while the thumb is dragged.
        ScrollVertical(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 0;
    case WM_HSCROLL:
        ScrollHorizontal(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 0;
    case WM_MOUSEMOVE: {
        const LRESULT result = CBaseTable::WindowProc(message, wParam, lParam);
        OnHotTracking(CPoint(lParam));
        return result;
    }
    case WM_CAPTURECHANGED:
        // Once another window has the capture, the table may not see the pointer leave, so the hot
        // row is cleared now.
        if (HWND(lParam) != m_hWnd && m_nHotRow >= 0) {
            const int old = m_nHotRow;
            m_nHotRow = -1;
            InvalidateItem(GetVisualItem(old));
        }
        return CBaseTable::WindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The default answer is 0, used when OnHeaderNotify handles a notice without setting a
        // value, as for a header click.
        LRESULT result = 0;
        if (header && header->idFrom == kReportHeaderId && OnHeaderNotify(header, &result))
            return result;
        // The drawn scroll bars ask their window for the parts: the theme's look, not the engine's light one.
        if (header && header->hwndFrom == m_hWnd && header->code == NM_COOLSB_CUSTOMDRAW)
            if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
                return manager->DrawScrollBarPart(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
        return CBaseTable::WindowProc(message, wParam, lParam);
    }
    default:
        return CBaseTable::WindowProc(message, wParam, lParam);
    }
}
