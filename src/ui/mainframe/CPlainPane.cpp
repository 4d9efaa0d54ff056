#include "ui/mainframe/CPlainPane.h"

#include "draw/CDC.h"
#include "platform/window/SystemColors.h"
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
    m_shown = visible ? 1 : 0;
    return TRUE;
}

LRESULT CPlainPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return TRUE;
    if (message == WM_PAINT) {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        FillWithWindowBackground(&dc, client);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT));
        CString caption;
        GetWindowText(caption);
        CRect text = client;
        text.DeflateRect(8, 6);
        dc.DrawText(caption, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
        return 0;
    }
    return CVLDockablePane::WindowProc(message, wParam, lParam);
}
