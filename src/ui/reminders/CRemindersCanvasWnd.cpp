/*
 * Reports size changes through m_onSize, paints the background with the brush m_background
 * supplies, and sends commands and notices to its parent, whose result goes back to the child that
 * sent them.
 */
#include "ui/reminders/CRemindersCanvasWnd.h"

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

LRESULT CRemindersCanvasWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (m_onSize)
            m_onSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ERASEBKGND:
        if (m_background) {
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            ::FillRect(HDC(wParam), &client, m_background());
        }
        // TRUE tells Windows that the background needs no further erasing.
        return TRUE;
    case WM_COMMAND:
    case WM_NOTIFY:
        // The list's and the bar's messages are the window's.
        if (HWND frame = ::GetParent(m_hWnd))
            return ::SendMessageW(frame, message, wParam, lParam);
        return 0;
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
