#include "ui/details/CAttachmentToolBar.h"

#include "platform/window/MessageCore.h"

LRESULT CAttachmentToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = ::GetParent(m_hWnd);
    if (control && message == WM_INITMENUPOPUP)
        ::SendMessageW(control, WM_INITMENUPOPUP, wParam, lParam);
    // A menu's choice (no control, code 0) is the control's command, as the buttons' are.
    if (control && message == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0)
        return ::SendMessageW(control, WM_COMMAND, wParam, LPARAM(m_hWnd));
    return CVLMFCToolBar::WindowProc(message, wParam, lParam);
}
