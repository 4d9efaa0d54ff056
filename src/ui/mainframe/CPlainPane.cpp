/*
 * Creates a docking pane with a minimum size and paints it whole: the background first, then the
 * window text on one line at the top. Changing the window text and invalidating the pane is
 * therefore enough to show a new caption.
 */
#include "ui/mainframe/CPlainPane.h"

#include "draw/CDC.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/mainframe/MainFrameSettings.h"

BOOL CPlainPane::CreatePane(const CString& caption, CWnd* frame, const RECT& rect, UINT id, const CSize& minSize,
                            BOOL visible)
{
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (visible)
        style |= WS_VISIBLE;
    if (!Create(caption.GetString(), frame, rect, FALSE, id, style))
        return FALSE;
    SetMinSize(minSize);
    // Keeps the pane's own flag in step with the WS_VISIBLE style it was created with.
    m_shown = visible ? 1 : 0;
    return TRUE;
}

LRESULT CPlainPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_PAINT fills the whole client area, so erasing first would only add flicker.
    if (message == WM_ERASEBKGND)
        return TRUE;
    if (message == WM_PAINT) {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        FillWithWindowBackground(&dc, client);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        dc.SetBkMode(TRANSPARENT);
        // Without an active flat visual manager the system's text colour is used.
        dc.SetTextColor(manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT));
        CString caption;
        GetWindowText(caption);
        CRect text = client;
        text.DeflateRect(8, 6);
        // In a right-to-left window the caption starts at the pane's right edge and reads from the right.
        const bool rightToLeft = (::GetWindowLongPtrW(::GetAncestor(m_hWnd, GA_ROOT), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        dc.DrawText(caption, &text,
                    (rightToLeft ? DT_RIGHT | DT_RTLREADING : DT_LEFT) | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
        return 0;
    }
    return CVLDockablePane::WindowProc(message, wParam, lParam);
}
