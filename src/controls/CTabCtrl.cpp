/*
 * Creates the tab control and packs a tab's text and value into the structure that the insert
 * message takes.
 */
#include "controls/CTabCtrl.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterTabClass();
    return CWnd::Create(WC_TABCONTROLW, u"", style, rect, parent, id);
}

LONG CTabCtrl::InsertItem(int index, LPCWSTR text, LPARAM param)
{
    TCITEMW item{};
    // Marks just the text and lParam as valid, so the zeroed image field is ignored.
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = param;
    return InsertItem(index, &item);
}
