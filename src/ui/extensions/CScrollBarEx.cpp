/*
 * Answers the focus messages and WM_GETDLGCODE with 0 before the base class sees them, so a dialog
 * learns of no keys wanted here; all other messages pass through unchanged.
 */
#include "ui/extensions/CScrollBarEx.h"

#include "framework/ControlMessages.h"

IMPLEMENT_DYNAMIC(CScrollBarEx, CScrollBar)

LRESULT CScrollBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_GETDLGCODE)
        return 0;
    return CScrollBar::WindowProc(message, wParam, lParam);
}
