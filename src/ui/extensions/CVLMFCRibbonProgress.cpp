/*
 * Switches one status-bar element between a child progress control and a drawn result with
 * optional warning icon. The switch is the WS_VISIBLE bit of the control: SetProgressState and
 * HideProgress clear it, ShowBar brings the control back, and OnDraw paints the result just while
 * the bit is clear. SetProgressState also measures the text and stores the size that
 * GetRegularSize hands out; a changed size makes the ribbon bar lay itself out again, and
 * OnAfterChangeRect then moves the control to the new rectangle. Create comes before the progress
 * calls, since without the control's window they show no bar.
 */
#include "ui/extensions/CVLMFCRibbonProgress.h"

#include "core/dates/DateTimeTexts.h"
#include "core/text/CStringTable.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCRibbonBar.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/Icons.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVLMFCRibbonProgress, CMFCRibbonBaseElement)
IMPLEMENT_DYNCREATE(CVLMFCRibbonStatusBarPane, CMFCRibbonStatusBarPane)

namespace {
constexpr UINT kWarningIcon = 32515;
constexpr UINT kSynchronizedFormat = 61516;

// Without the system's warning icon: an amber triangle with an exclamation mark.
void DrawWarningTriangle(HDC dc, const CRect& rect)
{
    // A 16 by 16 rectangle at the origin gives the corners (8,1), (15,15) and (0,15).
    const POINT corners[3] = {{rect.CenterPoint().x, rect.top + 1}, {rect.right - 1, rect.bottom - 1},
                              {rect.left, rect.bottom - 1}};
    HBRUSH brush = CreateSolidBrush(RGB(232, 160, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(232, 160, 0));
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Polygon(dc, corners, 3);
    // The old objects go back into the DC first, because GDI objects must not be deleted while
    // selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    // The mark's thickness is an eighth of the height, at least 1 so that it doesn't vanish in a
    // tiny icon; a height of 16 gives 2.
    const int x = rect.CenterPoint().x, unit = std::max(1, rect.Height() / 8);
    const RECT stroke{x - unit / 2, rect.top + rect.Height() * 3 / 8, x - unit / 2 + unit, rect.top + rect.Height() * 11 / 16};
    const RECT dot{x - unit / 2, rect.bottom - 1 - unit * 2, x - unit / 2 + unit, rect.bottom - 1 - unit};
    FillRect(dc, &stroke, HBRUSH(GetStockObject(BLACK_BRUSH)));
    FillRect(dc, &dot, HBRUSH(GetStockObject(BLACK_BRUSH)));
}

// Changes the style bit alone, without ShowWindow, so nothing is repainted by it; methods that
// need the result drawn call Redraw themselves.
void SetVisibleStyle(HWND window, bool visible)
{
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    ::SetWindowLongPtrW(window, GWL_STYLE, visible ? (style | LONG_PTR(WS_VISIBLE)) : (style & ~LONG_PTR(WS_VISIBLE)));
}
} // namespace

CVLMFCRibbonProgress::CVLMFCRibbonProgress(int width, int height) : m_sizeRegular(width, height)
{
    // The default constructor delegates here and then sets the id back to 0.
    m_nID = cmd::kSyncProgress;
    const int dpiX = int(GetDpiForSystem()), dpiY = int(GetDpiForSystem());
    // 16 pixels at 96 dpi, so 24 at 144 dpi.
    m_sizeIcon = CSize(MulDiv(16, dpiX, 96), MulDiv(16, dpiY, 96));
    // The system's warning icon, shared (not the element's to destroy); none when it is missing.
    m_hIcon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kWarningIcon), IMAGE_ICON, m_sizeIcon.cx,
                                            m_sizeIcon.cy, 0));
}

BOOL CVLMFCRibbonProgress::Create(CWnd* statusBar)
{
    if (!m_wndProgress.Create(statusBar))
        return FALSE;
    // The marquee message takes effect only on a control with PBS_MARQUEE, so the style is set
    // first.
    HWND bar = m_wndProgress.GetSafeHwnd();
    ::SetWindowLongPtrW(bar, GWL_STYLE, (::GetWindowLongPtrW(bar, GWL_STYLE) | LONG_PTR(PBS_MARQUEE)) | LONG_PTR(WS_CHILD));
    m_wndProgress.SetMarquee(TRUE, 0);
    SetVisibleStyle(bar, false);
    return TRUE;
}

BOOL CVLMFCRibbonProgress::IsProgressShown() const
{
    // Reads the control's own bit, not IsWindowVisible, so a hidden parent doesn't change the
    // answer.
    HWND bar = m_wndProgress.GetSafeHwnd();
    return bar && (::GetWindowLongPtrW(bar, GWL_STYLE) & WS_VISIBLE);
}

void CVLMFCRibbonProgress::SetProgressState(BOOL warning, LPCWSTR text, BOOL setText, CWnd* statusBar)
{
    if (HWND bar = m_wndProgress.GetSafeHwnd()) {
        ::UpdateWindow(bar);
        SetVisibleStyle(bar, false);
    }
    m_bWarning = warning;
    m_strToolTip = warning ? u"Double-click to see synchonization log" : u"";
    const CString given = text ? text : u"";
    // The text is measured below even when it is not stored: StartProgress uses this to size the
    // element while the former result text stays.
    if (setText)
        m_strText = given;
    HWND window = statusBar ? statusBar->GetSafeHwnd() : nullptr;
    CSize size(0, 0);
    if (window) {
        HDC dc = ::GetDC(window);
        // The status bar's font.
        HGDIOBJ font = m_pRibbonBar ? HGDIOBJ(m_pRibbonBar->GetFont()) : GetStockObject(DEFAULT_GUI_FONT);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE extent{0, 0};
        if (!given.IsEmpty())
            GetTextExtentPoint32W(dc, given.GetString(), given.GetLength(), &extent);
        size = CSize(extent.cx, extent.cy);
        SelectObject(dc, old);
        ::ReleaseDC(window, dc);
    }
    // Room for the icon and a 4 pixel gap, the same offset that OnDraw gives the text: a text 100
    // wide with a 16 pixel icon needs 120.
    if (m_bWarning)
        size.cx += m_sizeIcon.cx + 4;
    // The height can grow here but not shrink, as the former height is the lower limit.
    size.cy = std::max<int>(size.cy, m_sizeRegular.cy);
    if (size == m_sizeRegular) {
        Redraw();
        return;
    }
    // Stored before RecalcLayout, because the layout gets the element's size from GetRegularSize.
    m_sizeRegular = size;
    if (m_pRibbonBar && m_pRibbonBar->GetSafeHwnd()) {
        m_pRibbonBar->RecalcLayout();
        ::UpdateWindow(m_pRibbonBar->GetSafeHwnd());
        ::InvalidateRect(m_pRibbonBar->GetSafeHwnd(), nullptr, TRUE);
    }
}

void CVLMFCRibbonProgress::StartProgress(CWnd* statusBar)
{
    CString format = stringtable::Find(kSynchronizedFormat) ? CString(stringtable::Find(kSynchronizedFormat))
                                                             : CString(u"Synchronized %s %s");
    const COleDateTime now = COleDateTime::GetCurrentTime();
    CString text;
    text.Format(format.GetString(), GetDateText(now).GetString(), FormatTimeCompact(now).GetString());
    // Clears the warning and the tooltip, keeps the stored text and hides the bar, so ShowBar has
    // to come after it.
    SetProgressState(FALSE, text.GetString(), FALSE, statusBar);
    if (m_wndProgress.GetSafeHwnd()) {
        // The call above may have moved the element, so the bar is placed by the current m_rect.
        m_wndProgress.Reposition(m_rect);
        // Positions given to SetProgressPos are on this scale of 0 to 100, and StepProgress
        // advances by 1.
        m_wndProgress.SetRange32(0, 100);
        m_wndProgress.SetStep(1);
        m_wndProgress.ShowBar();
        m_wndProgress.SetPos(0);
    }
    Redraw();
}

void CVLMFCRibbonProgress::SetProgressPos(int position)
{
    if (!m_wndProgress.GetSafeHwnd())
        return;
    // Shown on every update, so the bar also returns after HideProgress.
    m_wndProgress.ShowBar();
    m_wndProgress.SetPos(position);
}

void CVLMFCRibbonProgress::StepProgress()
{
    if (!m_wndProgress.GetSafeHwnd())
        return;
    m_wndProgress.ShowBar();
    m_wndProgress.StepIt();
}

void CVLMFCRibbonProgress::HideProgress()
{
    if (HWND bar = m_wndProgress.GetSafeHwnd()) {
        ::UpdateWindow(bar);
        // The bit must be clear before Redraw, or OnDraw would return without drawing the result.
        SetVisibleStyle(bar, false);
    }
    Redraw();
}

void CVLMFCRibbonProgress::OnAfterChangeRect(HDC dc)
{
    CMFCRibbonBaseElement::OnAfterChangeRect(dc);
    // An empty rectangle leaves the bar where it was.
    if (!m_rect.IsRectEmpty() && m_wndProgress.GetSafeHwnd())
        m_wndProgress.Reposition(m_rect);
}

void CVLMFCRibbonProgress::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty() || IsProgressShown())
        return;
    CRect text = m_rect;
    if (m_bWarning) {
        // Centred vertically at the left edge: a 16 pixel icon in an element from 0 to 22 spans 3
        // to 19.
        const CRect icon(CPoint(m_rect.left, m_rect.CenterPoint().y - m_sizeIcon.cy / 2), m_sizeIcon);
        if (m_hIcon)
            DrawIconEx(dc, icon.left, icon.top, m_hIcon, icon.Width(), icon.Height(), 0, nullptr, DI_NORMAL);
        else
            DrawWarningTriangle(dc, icon);
        text.left += m_sizeIcon.cx + 4;
    }
    if (m_strText.IsEmpty())
        return;
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF old = SetTextColor(dc, manager ? manager->m_clrStatusText : GetTextColor(dc));
    DrawTextW(dc, m_strText.GetString(), m_strText.GetLength(), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, old);
}

void CVLMFCRibbonProgress::OnLButtonDblClk(CPoint)
{
    if (!m_bWarning && m_strText.IsEmpty())
        return;
    // Posted, not sent, so the log command runs after this click has been handled.
    if (HWND parent = GetParentWnd())
        ::PostMessageW(parent, WM_COMMAND, WPARAM(cmd::kShowSyncLog), 0);
}
