/*
 * Creates a scroll bar control and reads its scroll values back from it.
 */
#include "controls/CScrollBar.h"

#include "controls/ScrollBarControl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterScrollBarClass();
    return CWnd::Create(WC_SCROLLBARW, nullptr, style, rect, parent, id);
}

// Overwrites cbSize and fMask, so the caller need not fill them in.
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) const
{
    if (!info)
        return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

int CScrollBar::GetScrollLimit() const
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &info))
        return 0;
    // With nMax 99 and nPage 10 the limit is 99 - 9 = 90; with nPage 0 nothing is taken off and it
    // is 99.
    return info.nMax - std::max(int(info.nPage) - 1, 0);
}
