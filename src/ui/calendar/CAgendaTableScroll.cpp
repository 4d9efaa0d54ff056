// The agenda table's scrolling: by whole rows, the top row deciding the offset, with the drawn
// scroll bar of the flat look and the window messages that move or resize the rows.
#include "ui/calendar/CAgendaTable.h"

#include "draw/ScrollWindow.h"
#include "platform/window/Cursors.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

#include <algorithm>

int CAgendaTable::ClientHeight() const
{
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    return std::max(0, int(client.bottom - client.top));
}

// Any index may be passed: one outside the list counts as not shown, and so does a hidden row or
// one laid out with no height.
bool CAgendaTable::IsRowShown(int row) const
{
    const CBaseVisualItem* item = row >= 0 && row < m_items.GetSize() ? m_items.GetAt(row) : nullptr;
    return item && item->bottom > item->top && !item->HasState(visualstate::kHidden);
}

int CAgendaTable::FirstShownRowAfter(int row) const
{
    for (int i = std::max(-1, row) + 1; i < m_items.GetSize(); ++i)
        if (IsRowShown(i))
            return i;
    return -1;
}

int CAgendaTable::LastShownRowBefore(int row) const
{
    for (int i = std::min(row, m_items.GetSize()) - 1; i >= 0; --i)
        if (IsRowShown(i))
            return i;
    return -1;
}

// Measures from the top of the first row to the bottom of the last, so whatever the layout puts
// between them counts too. An invalid pair, such as last = -1 in an empty table, counts as
// fitting, which keeps line-down and page-down from moving.
bool CAgendaTable::RowsFit(int first, int last) const
{
    if (first < 0 || last < first || last >= m_items.GetSize())
        return true;
    return m_items.GetAt(last)->bottom - m_items.GetAt(first)->top <= ClientHeight();
}

bool CAgendaTable::EverythingFits() const
{
    return m_groups.empty() || ClientHeight() >= m_groups.back()->bottom;
}

// Walks up from the given row while the whole stretch still fits. With rows 20 high, a client
// height of 50 and last = 9, rows 8 to 9 take 40 and rows 7 to 9 take 60, so the result is 8. A
// row too tall to fit on its own is returned itself.
int CAgendaTable::EarliestTopShowing(int last) const
{
    int top = last;
    for (int i = LastShownRowBefore(last); i >= 0 && RowsFit(i, last); i = LastShownRowBefore(i))
        top = i;
    return top;
}

// Hidden rows are passed over without being counted. The result is at least 1 for a client area
// with height, even when the top row is taller than it, and 0 only when there is no height.
int CAgendaTable::WholeRowsFrom(int top) const
{
    const int height = ClientHeight();
    if (height == 0 || top < 0 || top >= m_items.GetSize())
        return height == 0 ? 0 : 1;
    const int origin = m_items.GetAt(top)->top;
    int count = 0;
    for (int i = top; i < m_items.GetSize() && m_items.GetAt(i)->bottom - origin <= height; ++i)
        count += IsRowShown(i) ? 1 : 0;
    return std::max(1, count);
}

void CAgendaTable::UpdateScrollBars()
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
    if (EverythingFits()) {
        m_nTopRow = std::max(0, FirstShownRowAfter(-1));
    } else {
        const int last = LastShownRowBefore(m_items.GetSize());
        // The limit is the furthest useful top row, the earliest one from which the last row is
        // wholly visible. When the last row alone is taller than the client no such top exists,
        // and the current one is left unclamped.
        const int limit = RowsFit(last, last) ? EarliestTopShowing(last) : m_nTopRow;
        m_nTopRow = std::max(0, std::min(m_nTopRow, limit));
        const int page = std::max(1, WholeRowsFrom(m_nTopRow));
        info.nMin = std::max(0, FirstShownRowAfter(-1));
        // Scroll positions are row indexes, not pixels. A Windows scroll bar's greatest position
        // is nMax - nPage + 1, so limit 8 with a page of 2 gives nMax 9 and a furthest position of
        // 8.
        info.nMax = limit + page - 1;
        info.nPage = UINT(page);
        info.nPos = info.nTrackPos = m_nTopRow;
    }
    if (m_hWnd)
        CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &info);
}

void CAgendaTable::UpdateScrollBarStyle()
{
    if (!m_hWnd)
        return;
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const bool drawn = manager && manager->m_bFlatActive;
    if (drawn && !CustomScrollBar_GetState(m_hWnd)) {
        CustomScrollBar_Install(m_hWnd, FALSE, FALSE, FALSE);
        SCROLLINFO none{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        CustomScrollBar_SetInfo(m_hWnd, SB_HORZ, &none);
        CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &none);
        CustomScrollBar_SetStyle(m_hWnd, SB_BOTH);
        ::SendMessageW(m_hWnd, WM_NCPAINT, 1, 0);
        CustomScrollBar_Enable(m_hWnd, SB_BOTH, ESB_ENABLE_BOTH);
    } else if (!drawn && CustomScrollBar_GetState(m_hWnd)) {
        CustomScrollBar_Uninstall(m_hWnd);
    } else {
        return;
    }
    // Installing has zeroed both bars, so the real range and position must be set again.
    UpdateScrollBars();
}

// A dragged thumb can stop on a row without height: the nearest shown row in the direction of the
// move stands for it.
int CAgendaTable::ThumbTrackRow(int wanted) const
{
    if (IsRowShown(wanted))
        return wanted;
    const bool down = wanted > m_nTopRow;
    int row = down ? FirstShownRowAfter(wanted) : LastShownRowBefore(wanted);
    if (row < 0)
        row = down ? LastShownRowBefore(wanted) : FirstShownRowAfter(wanted);
    return row;
}

// A request that cannot move the table leaves wanted at -1. The result tells whether a move was
// made; codes without a case, such as SB_THUMBPOSITION, do nothing.
bool CAgendaTable::ScrollVertical(int code)
{
    const int top = m_nTopRow;
    const int last = LastShownRowBefore(m_items.GetSize());
    int wanted = -1;
    switch (code) {
    case SB_LINEUP:
        wanted = LastShownRowBefore(top);
        if (wanted >= 0 && RowsFit(wanted, last))
            wanted = -1;
        break;
    case SB_LINEDOWN:
        wanted = RowsFit(top, last) ? -1 : FirstShownRowAfter(top);
        break;
    case SB_PAGEUP: {
        const int start = LastShownRowBefore(top);
        if (start < 0)
            break;
        int end = start, used = 0;
        for (int i = start; i >= 0; i = LastShownRowBefore(i)) {
            used += m_items.GetAt(i)->bottom - m_items.GetAt(i)->top;
            if (used > ClientHeight()) {
                end = i;
                break;
            }
        }
        wanted = EarliestTopShowing(end);
        break;
    }
    case SB_PAGEDOWN: {
        if (RowsFit(top, last))
            break;
        // The first row that does not fit below top becomes the next top: with rows 20 high and a
        // height of 50, row 0 leads to row 2. A top row that is itself too tall fails at i = top,
        // and the maximum with next then steps past it.
        int next = FirstShownRowAfter(top);
        for (int i = top; i >= 0 && i <= last; i = FirstShownRowAfter(i)) {
            if (!RowsFit(top, i)) {
                next = std::max(i, next);
                break;
            }
        }
        // Near the end the last screenful is filled: with ten such rows and top 7, next is 9 but
        // row 8 is chosen, as rows 8 and 9 fit together.
        wanted = RowsFit(next, last) ? EarliestTopShowing(last) : next;
        break;
    }
    case SB_THUMBTRACK: {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        if (!m_hWnd)
            break;
        // The track position comes from the bar's info because WM_VSCROLL carries only 16 bits of
        // it.
        CustomScrollBar_GetInfo(m_hWnd, SB_VERT, &info, SIF_TRACKPOS);
        wanted = ThumbTrackRow(info.nTrackPos);
        if (wanted > top && RowsFit(top, last))
            wanted = -1;
        break;
    }
    case SB_TOP:
        wanted = FirstShownRowAfter(-1);
        break;
    case SB_BOTTOM:
        if (last >= 0 && !RowsFit(FirstShownRowAfter(-1), last))
            wanted = EarliestTopShowing(last);
        break;
    default: break;
    }
    if (wanted < 0 || wanted == top)
        return false;
    MoveTopRow(wanted);
    return true;
}

void CAgendaTable::MoveTopRow(int top)
{
    // The difference of the two row tops is the pixel shift: going from a row at 40 to one at 100
    // moves the content by -60, that is upwards. The old top must be read before m_nTopRow
    // changes.
    const int oldOffset = GetVisualItem(m_nTopRow) ? GetVisualItem(m_nTopRow)->top : 0;
    m_nTopRow = std::max(0, top);
    const int newOffset = GetVisualItem(m_nTopRow) ? GetVisualItem(m_nTopRow)->top : 0;
    if (m_hWnd) {
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        ScrollWindow(m_hWnd, 0, oldOffset - newOffset, &client, &client);
    }
    UpdateScrollBars();
}

int CAgendaTable::OnScroll(int codes, int)
{
    const int vertical = (codes >> 8) & 0xFF;
    if (vertical != 0 && vertical != 1)
        return 0;
    ScrollVertical(vertical == 0 ? SB_LINEUP : SB_LINEDOWN);
    if (m_hWnd) {
        POINT cursor;
        GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        // A drag that scrolls goes on at the same pointer over the rows that moved under it.
        const WPARAM buttons = GetKeyState(VK_LBUTTON) < 0 ? MK_LBUTTON : 0;
        ::SendMessageW(m_hWnd, WM_MOUSEMOVE, buttons, MAKELPARAM(WORD(cursor.x), WORD(cursor.y)));
    }
    return 1;
}

LRESULT CAgendaTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CBaseTableCalendar::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        SetSortingColumns({}, FALSE, FALSE);
        SetFocusIndex(m_nTopRow);
        // The anchor copies m_nFocusIndex, so it must be set after the focus.
        SetAnchorIndex(m_nFocusIndex);
        UpdateScrollBarStyle();
        return result;
    }
    case WM_DESTROY:
        // The drawn bar is taken off while the window handle is still valid, before the base class
        // handles the message.
        if (CustomScrollBar_GetState(m_hWnd))
            CustomScrollBar_Uninstall(m_hWnd);
        return CBaseTableCalendar::WindowProc(message, wParam, lParam);
    case WM_SIZE: {
        const int top = m_nTopRow, width = m_nClientWidth;
        const LRESULT result = CBaseTableCalendar::WindowProc(message, wParam, lParam);
        // A zero lParam means a client area without size, as when minimised. Otherwise the table
        // is repainted at once, but only if the base class's handling changed the top row or the
        // width.
        if (lParam != 0 && (top != m_nTopRow || width != m_nClientWidth))
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return result;
    }
    case WM_VSCROLL:
        ScrollVertical(LOWORD(wParam));
        return 0;
    default: return CBaseTableCalendar::WindowProc(message, wParam, lParam);
    }
}
