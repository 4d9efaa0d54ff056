/*
 * Makes Enter press the button that has the focus, by sending the sheet that button's command with
 * code 0 (BN_CLICKED) and swallowing the key; other messages take the base class's way.
 */
#include "ui/controls/CPropertySheetBase.h"

#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowMessages.h"

IMPLEMENT_DYNAMIC(CPropertySheetBase, CPropertySheet)

BOOL CPropertySheetBase::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd) {
        char16_t name[16] = {};
        GetClassNameW(msg->hwnd, name, 16);
        if (CString(name).CompareNoCase(u"Button") == 0) {
            ::SendMessageW(m_hWnd, WM_COMMAND, MAKELONG(WORD(::GetDlgCtrlID(msg->hwnd)), 0),
                           reinterpret_cast<LPARAM>(msg->hwnd));
            return TRUE;
        }
    }
    return CPropertySheet::PreTranslateMessage(msg);
}
