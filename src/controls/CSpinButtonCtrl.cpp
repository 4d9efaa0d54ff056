/*
 * Creates the up-down control after registering its window class, and links it to a buddy window.
 */
#include "controls/CSpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterUpDownClass();
    return CWnd::Create(UPDOWN_CLASSW, nullptr, style, rect, parent, id);
}

// A null buddy sends a null handle. The result is null if there was no buddy before.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    HWND previous = reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->GetSafeHwnd() : nullptr)));
    return previous ? CWnd::FromHandle(previous) : nullptr;
}
