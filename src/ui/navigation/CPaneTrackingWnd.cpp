/*
 * Creates a topmost popup and fills it with a single system colour, leaving the activation where
 * it was.
 */
#include "ui/navigation/CPaneTrackingWnd.h"

#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/SystemColors.h"

IMPLEMENT_DYNAMIC(CPaneTrackingWnd, CWnd)

BOOL CPaneTrackingWnd::Create(const RECT& rect, CWnd* owner)
{
    // The class has to be registered before CreateEx can name it.
    RegisterWindowClassOnce(kClassName, ::DefWindowProcW);
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, u"", WS_POPUP, rect, owner, 0))
        return FALSE;
    // The divider takes the focus before it creates this bar and needs it to receive Escape, so
    // showing the bar must not activate it.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

// The dark shadow of three-dimensional elements stands out on the panes in every theme.
COLORREF CPaneTrackingWnd::GetColor() { return GetSysColor(COLOR_3DDKSHADOW); }

LRESULT CPaneTrackingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE; // the paint covers everything
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        FillSolid(dc.GetSafeHdc(), client, GetColor());
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
