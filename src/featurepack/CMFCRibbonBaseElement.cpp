/*
 * Supplies what ribbon elements fall back on: a size for the current mode, label text without
 * mnemonic marks, and a click turned into a posted WM_COMMAND. Commands and repaints both need a
 * window, which is looked up through the ribbon bar unless the element was given its own.
 */
#include "featurepack/CMFCRibbonBaseElement.h"

#include "featurepack/CMFCRibbonBar.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowPaint.h"

int RibbonDpi()
{
    return int(GetDpiForSystem());
}

int RibbonScale(int n)
{
    // MulDiv rounds to the nearest integer: 3 at 144 DPI is 4.5 and becomes 5.
    return MulDiv(n, RibbonDpi(), 96);
}

CSize CMFCRibbonBaseElement::GetSize(HDC dc)
{
    // Compact mode wins when both flags are set.
    if (m_bCompactMode)
        return GetCompactSize(dc);
    if (m_bIntermediateMode)
        return GetIntermediateSize(dc);
    return GetRegularSize(dc);
}

CString RibbonShownText(const CString& text)
{
    CString shown;
    // "A&&B" gives "A&B", "&File" gives "File", and a single ampersand at the end is dropped.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] != u'&')
            shown += text[i];
        else if (i + 1 < text.GetLength() && text[i + 1] == u'&')
            shown += text[++i];
    }
    return shown;
}

CString CMFCRibbonBaseElement::GetToolTipText() const
{
    return RibbonShownText(m_strText);
}

void CMFCRibbonBaseElement::OnLButtonUp(CPoint point)
{
    if (m_rect.PtInRect(point) && !m_bIsDisabled && m_nID != 0)
        NotifyCommand();
}

BOOL CMFCRibbonBaseElement::NotifyCommand()
{
    if (m_nID == 0 || m_nID == UINT(-1))
        return FALSE;
    HWND target = m_pRibbonBar ? m_pRibbonBar->GetParentFrame() : nullptr;
    // Without a parent frame, the parent of the bar's window gets the command.
    if (!target && m_pRibbonBar)
        target = GetParent(m_pRibbonBar->GetSafeHwnd());
    if (!target)
        target = GetParent(GetParentWnd());
    // Posted: the command may close the window that shows the element.
    return target && PostMessageW(target, WM_COMMAND, WPARAM(m_nID), 0);
}

HWND CMFCRibbonBaseElement::GetParentWnd() const
{
    if (m_hParentWnd)
        return m_hParentWnd;
    return m_pRibbonBar ? m_pRibbonBar->GetCategoryWindow(m_pParent) : nullptr;
}

void CMFCRibbonBaseElement::Redraw()
{
    HWND window = GetParentWnd();
    if (!window || m_rect.IsRectEmpty())
        return;
    CRect rect = m_rect;
    rect.InflateRect(1, 1);
    InvalidateRect(window, &rect, TRUE);
    UpdateWindow(window);
}
