/*
 * Gives the drop-down list a child scroll bar whose position is the list's row offset.
 * UpdateScrollBar creates, places and ranges the bar after the list is created or resized; scroll
 * messages, keys, the wheel and highlighting all end in MoveOffset, which clamps the offset and
 * moves list and bar together. m_bDrawnBars records that the custom drawing was installed on the
 * bar, and the later CustomScrollBar calls, including the uninstall, are made only while it is
 * set.
 */
#include "ui/extensions/CVLMFCDropDownListBox.h"

#include "controls/CustomDraw.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CVLMFCDropDownListBox, CMFCDropDownListBox)

namespace {
constexpr UINT kScrollBarId = 1;
constexpr UINT kCustomDrawCode = UINT(-4095);

BOOL DrawnBarsWanted()
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager && manager->m_bODS;
}
} // namespace

CVLMFCDropDownListBox::~CVLMFCDropDownListBox()
{
    if (m_bDrawnBars && m_wndScroll.GetSafeHwnd())
        CustomScrollBar_Uninstall(m_wndScroll.GetSafeHwnd());
}

// Counts in rows, not pixels: 10 rows of 20 pixels in a height of 100 give (200 - 100) / 20 + 1 =
// 6. A much shorter list gives a negative number (3 such rows give -1), so callers clamp the
// result to 0.
int CVLMFCDropDownListBox::ScrollMax(int rows, int rowHeight, int visibleHeight)
{
    if (rows <= 0 || rowHeight <= 0)
        return 0;
    return (rows * rowHeight - visibleHeight) / rowHeight + 1;
}

void CVLMFCDropDownListBox::UpdateScrollBar()
{
    if (!m_hWnd || (!IsScrollable() && !m_bShowScrollBar))
        return;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    client.DeflateRect(1, 1);
    // Beside the rows only: the gripper keeps its strip across the whole width.
    if (IsGripperAtTop())
        client.top += m_nGripper;
    else
        client.bottom -= m_nGripper;
    const CRect strip(client.right - GetSystemMetrics(SM_CXVSCROLL), client.top, client.right, client.bottom);
    // The first call creates the bar and later ones only move it. Whether it is custom drawn is
    // decided at creation, so switching m_bODS afterwards does not convert an existing bar.
    if (m_wndScroll.GetSafeHwnd())
        ::MoveWindow(m_wndScroll.GetSafeHwnd(), strip.left, strip.top, strip.Width(), strip.Height(), TRUE);
    else if (m_wndScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, strip, this, kScrollBarId) && DrawnBarsWanted())
        m_bDrawnBars = CustomScrollBar_Install(m_wndScroll.GetSafeHwnd(), TRUE, TRUE, FALSE) != 0;
    const int nMax = GetScrollMax();
    // With a page of 1 the highest position the bar can reach is nMax itself; a larger page would
    // cut the range short.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, nMax), 1, m_nOffset, 0};
    if (m_bDrawnBars) {
        CustomScrollBar_SetInfo(m_wndScroll.GetSafeHwnd(), SB_CTL, &info);
        CustomScrollBar_SetStyle(m_wndScroll.GetSafeHwnd(), SB_CTL);
    }
    m_wndScroll.SetScrollInfo(&info);
    // A list that fits has nothing to scroll: both arrows off.
    m_bArrowsEnabled = nMax > 0;
    m_wndScroll.EnableScrollBar(m_bArrowsEnabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    if (m_bDrawnBars)
        CustomScrollBar_Enable(m_wndScroll.GetSafeHwnd(), SB_CTL, m_bArrowsEnabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

// Offset changes made in this class end here. SetOffset has to come before the bar calls, because
// they take their position from m_nOffset.
void CVLMFCDropDownListBox::MoveOffset(int offset)
{
    const int nMax = std::max(0, GetScrollMax());
    offset = std::clamp(offset, 0, nMax);
    if (offset == m_nOffset)
        return;
    SetOffset(offset);
    if (!m_wndScroll.GetSafeHwnd())
        return;
    if (m_bDrawnBars)
        CustomScrollBar_SetVertPos(m_wndScroll.GetSafeHwnd(), m_nOffset);
    m_wndScroll.SetScrollPos(m_nOffset);
}

// Scrolls the row to the top as far as the range allows, whereas OnKeyDown scrolls just enough to
// show it. A negative row is ignored, and a row past the end highlights the last one.
void CVLMFCDropDownListBox::HighlightItem(int row)
{
    if (row < 0)
        return;
    m_iHighlighted = std::min(row, GetCount() - 1);
    MoveOffset(row);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVLMFCDropDownListBox::OnVScroll(UINT code, int position)
{
    const int nMax = std::max(0, GetScrollMax());
    int offset = m_nOffset;
    switch (code) {
    case SB_LINEUP: offset -= 1; break;
    case SB_LINEDOWN: offset += 1; break;
    case SB_PAGEUP: offset -= 1; break; // the page is one row
    case SB_PAGEDOWN: offset += 1; break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = nMax; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: offset = position; break;
    default: return;
    }
    MoveOffset(offset);
}

void CVLMFCDropDownListBox::OnKeyDown(UINT key)
{
    // Without a bar the page keys do nothing; with one they move a single row, like the arrows.
    const BOOL showsBar = m_wndScroll.GetSafeHwnd() != nullptr;
    int row = m_iHighlighted;
    switch (key) {
    case VK_PRIOR:
        if (!showsBar)
            return;
        row = std::max(0, row - 1);
        break;
    case VK_NEXT:
        if (!showsBar)
            return;
        row = std::min(GetCount() - 1, row + 1);
        break;
    case VK_UP: row = std::max(0, row - 1); break;
    case VK_DOWN: row = std::min(GetCount() - 1, row + 1); break;
    case VK_HOME: row = 0; break;
    case VK_END: row = GetCount() - 1; break;
    default: CMFCDropDownListBox::OnKeyDown(key); return;
    }
    m_iHighlighted = row;
    // Keep the highlighted row in sight.
    const int visibleRows = std::max(1, m_nVisibleHeight / std::max(1, m_nRowHeight));
    // With offset 2 and 5 visible rows, rows 2 to 6 show: going to row 8 gives 2 + (8 - 7) + 1 =
    // 4, which puts it last, and going to row 1 gives offset 1.
    int offset = m_nOffset;
    if (row < offset)
        offset -= offset - row;
    else if (row >= offset + visibleRows)
        offset += row - (offset + visibleRows) + 1;
    offset = std::clamp(offset, 0, std::max(0, GetCount() - visibleRows + 1));
    MoveOffset(offset);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVLMFCDropDownListBox::OnMouseWheel(short delta)
{
    if (!IsScrollable())
        return;
    // One row per whole notch; a part of a notch does nothing.
    for (int steps = delta / WHEEL_DELTA; steps != 0; steps += steps > 0 ? -1 : 1)
        OnVScroll(steps > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

LRESULT CVLMFCDropDownListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VSCROLL:
        // Messages of another scroll bar, or of the window's own, go on to the base class.
        if (HWND(lParam) == m_wndScroll.GetSafeHwnd()) {
            OnVScroll(UINT(LOWORD(wParam)), short(HIWORD(wParam)));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        if (header && header->code == kCustomDrawCode && manager && manager->m_bODS)
            return manager->DrawScrollBarPart(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
        break;
    }
    case WM_DESTROY:
        // A parent gets WM_DESTROY while its children still exist, so the bar can still be
        // uninstalled here. Clearing the flag keeps the destructor from doing it a second time.
        if (m_bDrawnBars && m_wndScroll.GetSafeHwnd()) {
            CustomScrollBar_Uninstall(m_wndScroll.GetSafeHwnd());
            m_bDrawnBars = FALSE;
        }
        break;
    default: break;
    }
    return CMFCDropDownListBox::WindowProc(message, wParam, lParam);
}
