/*
 * Runs a drop-down list in a pop-up window of its own, from Track to Close. Items, limits and
 * gripper are set first, because Track measures them once to size the window; it then takes focus
 * and mouse capture, so that keys and clicks outside the list reach WindowProc. Painting,
 * hit-testing and scrolling share the row height, the visible height and the offset of the first
 * row, and must agree on them. Close hides the window and reports the row through onClose.
 */
#include "featurepack/CMFCDropDownListBox.h"

#include "draw/Gdi.h"
#include "draw/FlatShapes.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMFCDropDownListBox, CWnd)

CMFCDropDownListBox::~CMFCDropDownListBox()
{
    // Makes a Close reached while the window is being destroyed do nothing, so onClose is not
    // called from a dying list.
    m_bClosing = TRUE;
    if (m_hWnd)
        DestroyWindow();
}

void CMFCDropDownListBox::AddString(LPCWSTR text)
{
    m_items.emplace_back(text ? text : u"");
}

int CMFCDropDownListBox::SetCurSel(int index)
{
    // The index is not checked here, as items may still be added. Track passes it to
    // HighlightItem, which lowers it to the last row: 9 with five items becomes row 4.
    if (!m_window) {
        m_iPendingSel = index;
        return index;
    }
    if (index < 0 || index >= GetCount())
        return -1;
    HighlightItem(index);
    return index;
}

BOOL CMFCDropDownListBox::Track(CPoint screenPoint, CWnd* owner, BOOL upwards)
{
    m_bUpwards = upwards;
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    m_nRowHeight = metrics.tmHeight + RibbonScale(6);
    int width = m_nMinWidth;
    for (const CString& item : m_items) {
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, item.GetString(), item.GetLength(), &size);
        width = std::max<int>(width, size.cx + RibbonScale(12) + GetSystemMetrics(SM_CXVSCROLL));
    }
    SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // The rows' height is cut to the maximum, but never below one row, and the minimum height wins
    // over both. Rows of 20 with a maximum of 300: 10 items give 200, 30 items give 300 and
    // scroll.
    m_nVisibleHeight =
        std::max(std::min(GetCount() * m_nRowHeight, std::max(m_nRowHeight, m_nMaxHeight)), m_nMinHeight);
    // The 2 is the one-pixel frame above and below the rows.
    const int height = m_nVisibleHeight + 2 + m_nGripper;
    const CRect rect(screenPoint.x, upwards ? screenPoint.y - height : screenPoint.y, screenPoint.x + width,
                     upwards ? screenPoint.y : screenPoint.y + height);
    if (!CreateEx(0, nullptr, u"", WS_POPUP, rect, owner, 0))
        return FALSE; // nothing shown
    // From here on SetCurSel and GetCurSel work on the highlighted row instead of the remembered
    // one.
    m_window = TRUE;
    OnAfterCreate();
    if (m_iPendingSel >= 0)
        HighlightItem(m_iPendingSel);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_hWnd);
    // The keys go to the list while it is open.
    m_hFocusBefore = ::GetFocus();
    ::SetFocus(m_hWnd);
    ::SetCapture(m_hWnd);
    return TRUE;
}

void CMFCDropDownListBox::HighlightItem(int row)
{
    if (row < 0)
        return;
    // In an empty list this gives -1, no highlight.
    m_iHighlighted = std::min(row, GetCount() - 1);
    const int visibleRows = std::max(1, m_nVisibleHeight / std::max(1, m_nRowHeight));
    // Scrolls only as far as needed to show the row. With 15 rows visible from offset 0, row 20
    // gives offset 20 - 15 + 1 = 6, so rows 6 to 20 show.
    if (m_iHighlighted < m_nOffset)
        SetOffset(m_iHighlighted);
    else if (m_iHighlighted >= m_nOffset + visibleRows)
        SetOffset(m_iHighlighted - visibleRows + 1);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CMFCDropDownListBox::SetOffset(int offset)
{
    const int visibleRows = std::max(1, m_nVisibleHeight / std::max(1, m_nRowHeight));
    // The last page stays full: 30 items with 15 visible rows allow offsets 0 to 15. A list that
    // fits stays at 0.
    m_nOffset = std::clamp(offset, 0, std::max(0, GetCount() - visibleRows));
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int CMFCDropDownListBox::RowFromPoint(CPoint point) const
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    client.top = RowsTop();
    client.bottom -= IsGripperAtTop() ? 0 : m_nGripper;
    if (!client.PtInRect(point) || m_nRowHeight <= 0)
        return -1;
    // With rows from y 1, a row height of 20 and offset 3, y 45 gives 3 + 44 / 20 = row 5. The
    // space under the last item gives -1.
    const int row = m_nOffset + (point.y - client.top) / m_nRowHeight;
    return row < GetCount() ? row : -1;
}

CRect CMFCDropDownListBox::GetGripperRect() const
{
    if (!m_nGripper || !m_hWnd)
        return CRect();
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    client.DeflateRect(1, 1);
    if (m_bUpwards)
        client.bottom = client.top + m_nGripper;
    else
        client.top = client.bottom - m_nGripper;
    return client;
}

void CMFCDropDownListBox::ResizeTo(CPoint screenPoint)
{
    CRect window;
    ::GetWindowRect(m_hWnd, &window);
    const int chrome = 2 + m_nGripper;
    // Measured from the edge that stays put: fixed at 100 and dragged down to 340, the list is 240
    // high, and a gripper of 10 leaves 228 for rows. At least one row remains; the maximum height
    // of Track does not limit a drag.
    const int height = std::max(m_bUpwards ? m_nFixedEdge - screenPoint.y : screenPoint.y - m_nFixedEdge,
                                std::max(m_nMinHeight, m_nRowHeight) + chrome);
    // Without a minimum width the current width is the lower limit, so a drag can then only widen
    // the list.
    const int width = std::max(screenPoint.x - window.left + 2, m_nMinWidth > 0 ? m_nMinWidth : window.Width());
    if (height == window.Height() && width == window.Width())
        return;
    const int top = m_bUpwards ? m_nFixedEdge - height : window.top;
    ::MoveWindow(m_hWnd, window.left, top, width, height, TRUE);
    // Must be set before SetOffset and OnAfterResize, which depend on the new height.
    m_nVisibleHeight = height - chrome;
    m_bResized = TRUE;
    // The rows move with the new height: no empty rows under the last one.
    SetOffset(m_nOffset);
    OnAfterResize();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CMFCDropDownListBox::Close(int chosen)
{
    if (m_bClosing)
        return;
    // Set first, because releasing the capture and moving the focus send messages that could lead
    // back here. Nothing in this class clears it, so a list object serves one opening.
    m_bClosing = TRUE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ::ShowWindow(m_hWnd, SW_HIDE);
    // The focus goes back only if the list still has it; a focus already moved elsewhere is left
    // there.
    if (::GetFocus() == m_hWnd && m_hFocusBefore && ::IsWindow(m_hFocusBefore))
        ::SetFocus(m_hFocusBefore);
    // Comes last, so that the handler finds capture and focus already given back and may set the
    // focus itself.
    if (onClose)
        onClose(chosen);
}

void CMFCDropDownListBox::OnKeyDown(UINT key)
{
    // A page is the number of whole rows that fit, at least one.
    const int visibleRows = std::max(1, m_nVisibleHeight / std::max(1, m_nRowHeight));
    switch (key) {
    case VK_UP: HighlightItem(std::max(0, m_iHighlighted - 1)); break;
    case VK_DOWN: HighlightItem(std::min(GetCount() - 1, m_iHighlighted + 1)); break;
    case VK_PRIOR: HighlightItem(std::max(0, m_iHighlighted - visibleRows)); break;
    case VK_NEXT: HighlightItem(std::min(GetCount() - 1, m_iHighlighted + visibleRows)); break;
    case VK_HOME: HighlightItem(0); break;
    case VK_END: HighlightItem(GetCount() - 1); break;
    // With no row highlighted this passes -1, the same as cancelling.
    case VK_RETURN: Close(m_iHighlighted); break;
    case VK_ESCAPE: Close(-1); break;
    default: break;
    }
}

void CMFCDropDownListBox::OnMouseWheel(short delta)
{
    // One wheel notch is 120 and moves three rows: a delta of 120 at offset 5 gives offset 2. The
    // highlight stays on its row.
    SetOffset(m_nOffset - 3 * delta / 120);
}

void CMFCDropDownListBox::DrawGripper(HDC dc, const CRect& rect)
{
    // A line apart from the rows and a short row of dots in the middle, as on a sizing grip.
    const COLORREF ink = GetSysColor(COLOR_BTNSHADOW);
    const RECT line{rect.left, IsGripperAtTop() ? rect.bottom - 1 : rect.top, rect.right,
                    IsGripperAtTop() ? rect.bottom : rect.top + 1};
    FillSolid(dc, line, ink);
    const int dot = std::max(2, RibbonScale(2)), y = rect.top + (rect.Height() - dot) / 2;
    for (int i = -2; i <= 2; ++i) {
        // Dots lie two dot widths apart, leaving gaps of one dot: for a dot of 2 they start at -8,
        // -4, 0, 4 and 8 from the centre.
        const int x = rect.CenterPoint().x + i * 2 * dot;
        FillSolid(dc, RECT{x, y, x + dot, y + dot}, ink);
    }
}

void CMFCDropDownListBox::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (manager)
        manager->OnFillRibbonMenuFrame(dc, client);
    else
        FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &client, HBRUSH(GetStockObject(GRAY_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    const CRect gripper = GetGripperRect();
    if (!gripper.IsRectEmpty())
        DrawGripper(dc, gripper);
    const int right = client.right - 1 - (IsScrollable() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int rowsBottom = client.bottom - 1 - (IsGripperAtTop() ? 0 : m_nGripper);
    const int saved = SaveDC(dc);
    // Keeps long texts and a partly visible last row off the frame, the gripper and the scroll
    // bar. RestoreDC lifts the clipping again.
    IntersectClipRect(dc, 1, RowsTop(), right, rowsBottom);
    for (int row = m_nOffset, y = RowsTop(); row < GetCount() && y < rowsBottom; ++row, y += m_nRowHeight) {
        CRect rect(1, y, right, y + m_nRowHeight);
        if (row == m_iHighlighted) {
            HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(dc, &rect, brush);
            DeleteObject(brush);
        }
        SetTextColor(dc, GetSysColor(row == m_iHighlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        rect.left += RibbonScale(6);
        DrawTextW(dc, m_items[size_t(row)].GetString(), m_items[size_t(row)].GetLength(), &rect,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    RestoreDC(dc, saved);
    SelectObject(dc, old);
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CMFCDropDownListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Signed, because under capture the mouse can be left of or above the client area: 0xFFF6 must
    // read as -10.
    const CPoint point{int16_t(LOWORD(WPARAM(lParam))), int16_t(HIWORD(WPARAM(lParam)))};
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_LBUTTONUP:
        if (m_bResizing) {
            m_bResizing = FALSE;
            return 0;
        }
        break;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam)); return 0;
    case WM_MOUSEWHEEL: OnMouseWheel(short(HIWORD(wParam))); return 0;
    case WM_MOUSEMOVE:
        if (m_bResizing) {
            CPoint screen = point;
            ::ClientToScreen(m_hWnd, &screen);
            ResizeTo(screen);
            return 0;
        }
        if (const int row = RowFromPoint(point); row >= 0 && row != m_iHighlighted) {
            // Set directly, since HighlightItem would scroll when the mouse touches a partly
            // visible last row, moving the rows under the pointer.
            m_iHighlighted = row;
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONDOWN: {
        const int row = RowFromPoint(point);
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        // The gripper is tested first, as it lies inside the client area but is no row. A press on
        // the scroll bar's column or below the last item neither chooses nor cancels.
        if (GetGripperRect().PtInRect(point)) {
            CRect window;
            ::GetWindowRect(m_hWnd, &window);
            m_nFixedEdge = m_bUpwards ? window.bottom : window.top;
            m_bResizing = TRUE;
        } else if (!client.PtInRect(point))
            Close(-1);
        else if (row >= 0 && point.x < client.right - (IsScrollable() ? GetSystemMetrics(SM_CXVSCROLL) : 0))
            Close(row);
        return 0;
    }
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
