/*
 * Creates the window behind a CButton, registering the window class before CWnd asks for it.
 */
#include "controls/CButton.h"

#include "controls/ButtonControl.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterButtonClass();
    return CWnd::Create(WC_BUTTONW, caption, style, rect, parent, id);
}
