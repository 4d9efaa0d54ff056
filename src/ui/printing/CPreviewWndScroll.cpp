// CPreviewWnd's scroll bars. Zoomed out the vertical bar pages through the job: its range is the
// pages a first slot can show, a page of 1, and it hides for a one-page job. Zoomed, the bars scroll
// the page and its 8-pixel margins when they are larger than the window: a line is a tenth of the
// window, the wheel moves three lines per notch but never more than a window, Page Down and Page Up a
// window before they turn the page; a window too small even for the bars keeps them, greyed.
#include "ui/printing/CPreviewWnd.h"

#include "draw/ScrollWindow.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
constexpr int kWheelLines = 3;
constexpr int kWheelDelta = 120;
// The scroll bars' range is 16 bits wide; a job beyond it shows no page bar.
constexpr int kPageBarLimit = 32767;
} // namespace

BOOL CPreviewWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return CBaseWnd::PreCreateWindow(cs);
}

void CPreviewWnd::UpdateScrollBarStyle()
{
    if (!m_hWnd)
        return;
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (manager && manager->m_bFlatActive) {
        if (!CustomScrollBar_GetState(m_hWnd)) {
            // The drawn bars start from what the frame's bars show.
            SCROLLINFO bars[2]{{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0},
                               {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0}};
            bool shown[2]{};
            for (int bar : {SB_HORZ, SB_VERT}) {
                shown[bar] = HasBar(bar);
                GetScrollInfo(m_hWnd, bar, &bars[bar]);
            }
            CustomScrollBar_Install(m_hWnd, FALSE, FALSE, FALSE);
            CustomScrollBar_SetStyle(m_hWnd, SB_BOTH);
            for (int bar : {SB_HORZ, SB_VERT}) {
                CustomScrollBar_Show(m_hWnd, bar, shown[bar]);
                if (shown[bar])
                    CustomScrollBar_SetInfo(m_hWnd, bar, &bars[bar]);
            }
        }
    } else if (CustomScrollBar_GetState(m_hWnd)) {
        CustomScrollBar_Uninstall(m_hWnd);
        if (m_nZoom == 0)
            UpdatePageBar();
        else
            UpdateBars();
    }
}

bool CPreviewWnd::HasBar(int bar) const
{
    if (!m_hWnd)
        return false;
    return (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

void CPreviewWnd::ShowBar(int bar, bool show)
{
    if (m_hWnd && HasBar(bar) != show)
        CustomScrollBar_Show(m_hWnd, bar, show ? TRUE : FALSE);
}

void CPreviewWnd::SetBar(int bar, int minPos, int maxPos, int page, int pos)
{
    if (!m_hWnd)
        return;
    if (maxPos - minPos + 1 <= page) {
        ShowBar(bar, false);
        return;
    }
    ShowBar(bar, true);
    const SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, minPos, maxPos, UINT(page), pos, 0};
    CustomScrollBar_SetInfo(m_hWnd, bar, &si);
    CustomScrollBar_Enable(m_hWnd, bar, ESB_ENABLE_BOTH);
}

int CPreviewWnd::ThumbPosition(int bar, int code, int pos) const
{
    // The message carries 16 bits of the position; a longer bar keeps all of it.
    SCROLLINFO si{};
    if ((code == SB_THUMBTRACK || code == SB_THUMBPOSITION) && m_hWnd &&
        CustomScrollBar_GetInfo(m_hWnd, bar, &si, SIF_RANGE | SIF_TRACKPOS) && si.nMax > 0x7FFF)
        return si.nTrackPos;
    return pos;
}

SIZE CPreviewWnd::ClientSizeWithoutBars() const
{
    if (!m_hWnd)
        return SIZE{0, 0};
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    SIZE size{client.right - client.left, client.bottom - client.top};
    if (HasBar(SB_VERT))
        size.cx += GetSystemMetrics(SM_CXVSCROLL);
    if (HasBar(SB_HORZ))
        size.cy += GetSystemMetrics(SM_CYHSCROLL);
    return size;
}

SIZE CPreviewWnd::CalcPageDisplaySize(SIZE withoutBars, int* secondOffset) const
{
    int width = withoutBars.cx;
    // Zoomed out, a job of several pages has the page bar.
    if (m_nZoom == 0 && GetLastPage() != 1)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    if (secondOffset)
        *secondOffset = (width - 8) / 2;
    return SIZE{m_nPagesShown == 2 ? (width - 24) / 2 : width - 16, withoutBars.cy - 16};
}

void CPreviewWnd::UpdatePageBar()
{
    if (!m_hWnd)
        return;
    ShowBar(SB_HORZ, false);
    m_scroll = POINT{0, 0};
    const int last = GetLastPage();
    if (last <= kPageBarLimit && last - 1 <= kPageBarLimit)
        SetBar(SB_VERT, 1, GetLastFirstPage(), 1, m_nCurrentPage);
    else
        ShowBar(SB_VERT, false);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CPreviewWnd::PageBarScroll(int code, int thumb)
{
    const int last = GetLastFirstPage();
    switch (code) {
    case SB_LINEUP: SetCurrentPage(m_nCurrentPage - 1); break;
    case SB_LINEDOWN: SetCurrentPage(std::min(m_nCurrentPage + 1, last)); break;
    case SB_PAGEUP: SetCurrentPage(m_nCurrentPage - GetPageStep()); break;
    case SB_PAGEDOWN: SetCurrentPage(std::min(m_nCurrentPage + GetPageStep(), last)); break;
    case SB_TOP: SetCurrentPage(1); break;
    case SB_BOTTOM: SetCurrentPage(last); break;
    case SB_THUMBPOSITION: SetCurrentPage(std::min(thumb, last)); break;
    default: break; // dragging the thumb waits for its release
    }
}

void CPreviewWnd::UpdateScrollSizes()
{
    if (!m_hWnd || !m_printerDc)
        return;
    if (m_nZoom == 0) {
        UpdatePageBar();
        return;
    }
    const SIZE page = ScaledPageSize(CalcPageDisplaySize(ClientSizeWithoutBars()));
    // The page, its border and shadow, and the margin around it.
    m_totalSize = SIZE{page.cx + 3 + 16, page.cy + 3 + 16};
    UpdateBars();
}

int CPreviewWnd::ScrollLimit(int bar) const
{
    if (!m_hWnd)
        return 0;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    return bar == SB_VERT ? std::max(0, int(m_totalSize.cy - client.bottom)) : std::max(0, int(m_totalSize.cx - client.right));
}

void CPreviewWnd::UpdateBars()
{
    if (m_inBarUpdate || !m_hWnd || m_nZoom == 0)
        return;
    m_inBarUpdate = true;
    const SIZE room = ClientSizeWithoutBars();
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    if (room.cx <= barWidth || room.cy <= barHeight) {
        // No room even for the bars: they stay, greyed, and the page keeps its place until the
        // window grows again. A client area the bars already fill is left as it is.
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        if (client.right > 0 && client.bottom > 0)
            for (const int bar : {SB_HORZ, SB_VERT}) {
                ShowBar(bar, true);
                CustomScrollBar_Enable(m_hWnd, bar, ESB_DISABLE_BOTH);
            }
        m_inBarUpdate = false;
        return;
    }
    bool horz = m_totalSize.cx > room.cx;
    bool vert = m_totalSize.cy > room.cy - (horz ? barHeight : 0);
    if (vert && !horz)
        horz = m_totalSize.cx > room.cx - barWidth;
    if (horz && !vert)
        vert = m_totalSize.cy > room.cy - barHeight;
    const SIZE visible{std::max(1, int(room.cx - (vert ? barWidth : 0))), std::max(1, int(room.cy - (horz ? barHeight : 0)))};
    const POINT old = m_scroll;
    m_scroll.x = horz ? std::clamp(int(m_scroll.x), 0, std::max(0, int(m_totalSize.cx - visible.cx))) : 0;
    m_scroll.y = vert ? std::clamp(int(m_scroll.y), 0, std::max(0, int(m_totalSize.cy - visible.cy))) : 0;
    // A page step is what the window shows, a line a tenth of it.
    m_pageSize = visible;
    m_lineSize = SIZE{std::max(1, int(visible.cx / 10)), std::max(1, int(visible.cy / 10))};
    if (horz)
        SetBar(SB_HORZ, 0, m_totalSize.cx - 1, visible.cx, m_scroll.x);
    else
        ShowBar(SB_HORZ, false);
    if (vert)
        SetBar(SB_VERT, 0, m_totalSize.cy - 1, visible.cy, m_scroll.y);
    else
        ShowBar(SB_VERT, false);
    if (old.x != m_scroll.x || old.y != m_scroll.y)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    m_inBarUpdate = false;
}

BOOL CPreviewWnd::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll)
{
    auto target = [&](int code, int current, int line, int page, int thumb) {
        switch (code) {
        case SB_LINEUP: return current - line;
        case SB_LINEDOWN: return current + line;
        case SB_PAGEUP: return current - page;
        case SB_PAGEDOWN: return current + page;
        case SB_TOP: return 0;
        case SB_BOTTOM: return INT_MAX / 2;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return thumb;
        default: return current; // the end of scrolling
        }
    };
    const int horz = int(scrollCode & 0xFF), vert = int((scrollCode >> 8) & 0xFF);
    SIZE distance{0, 0};
    if (horz != 0xFF)
        distance.cx = target(horz, m_scroll.x, m_lineSize.cx, m_pageSize.cx, int(pos)) - m_scroll.x;
    if (vert != 0xFF)
        distance.cy = target(vert, m_scroll.y, m_lineSize.cy, m_pageSize.cy, int(pos)) - m_scroll.y;
    return OnScrollBy(distance, doScroll);
}

BOOL CPreviewWnd::OnScrollBy(SIZE distance, BOOL doScroll)
{
    POINT next = m_scroll;
    if (HasBar(SB_HORZ))
        next.x = std::clamp(int(std::min<long long>(INT_MAX / 2, (long long)m_scroll.x + distance.cx)), 0, ScrollLimit(SB_HORZ));
    if (HasBar(SB_VERT))
        next.y = std::clamp(int(std::min<long long>(INT_MAX / 2, (long long)m_scroll.y + distance.cy)), 0, ScrollLimit(SB_VERT));
    if (next.x == m_scroll.x && next.y == m_scroll.y)
        return FALSE;
    if (doScroll) {
        const POINT old = m_scroll;
        m_scroll = next;
        ::ScrollWindow(m_hWnd, old.x - next.x, old.y - next.y, nullptr, nullptr);
        for (int bar : {SB_HORZ, SB_VERT})
            if (HasBar(bar)) {
                const SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, bar == SB_VERT ? int(next.y) : int(next.x), 0};
                CustomScrollBar_SetInfo(m_hWnd, bar, &si);
            }
    }
    return TRUE;
}

void CPreviewWnd::ScrollOrTurnPage(bool down)
{
    const UINT request = (UINT(down ? SB_PAGEDOWN : SB_PAGEUP) << 8) | 0xFF;
    if (HasBar(SB_VERT) && OnScroll(request, 0u, TRUE)) {
        ::UpdateWindow(m_hWnd);
        return;
    }
    const int page = m_nCurrentPage + (down ? 1 : -1);
    if (page < 1 || page > GetLastFirstPage())
        return;
    SetCurrentPage(page);
    if (HasBar(SB_VERT))
        OnScrollBy(SIZE{0, (down ? 0 : ScrollLimit(SB_VERT)) - int(m_scroll.y)});
}

BOOL CPreviewWnd::ScrollWheel(int delta)
{
    const int lines = -delta * kWheelLines / kWheelDelta;
    if (lines == 0)
        return FALSE;
    if (m_nZoom == 0) {
        PageBarScroll(lines > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        return TRUE;
    }
    const int sign = lines > 0 ? 1 : -1;
    BOOL moved = FALSE;
    if (HasBar(SB_VERT))
        moved = OnScrollBy(SIZE{0, sign * std::min(std::abs(lines) * int(m_lineSize.cy), int(m_pageSize.cy))});
    else if (HasBar(SB_HORZ))
        moved = OnScrollBy(SIZE{sign * std::min(std::abs(lines) * int(m_lineSize.cx), int(m_pageSize.cx)), 0});
    if (moved)
        ::UpdateWindow(m_hWnd);
    return moved;
}
