/*
 * Creates the header window and turns the WM_DRAWITEM handed back by its parent into a call of the
 * virtual DrawItem.
 */
#include "controls/CHeaderCtrl.h"

#include "controls/HeaderControl.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterHeaderClass();
    return CWnd::Create(WC_HEADERW, u"", style, rect, parent, id);
}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // The caller may pass no result; the returned TRUE is what marks the message as handled.
    if (result)
        *result = TRUE;
    return TRUE;
}
