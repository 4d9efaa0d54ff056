/*
 * Creates the link window from its markup and changes one link's state through an LITEM.
 */
#include "controls/CLinkCtrl.h"

IMPLEMENT_DYNAMIC(CLinkCtrl, CWnd)

BOOL CLinkCtrl::Create(LPCWSTR markup, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterLinkClass();
    return CWnd::Create(WC_LINK, markup, style, rect, parent, id);
}

BOOL CLinkCtrl::SetItemState(int index, UINT state, UINT stateMask)
{
    LITEM item{};
    item.mask = LIF_ITEMINDEX | LIF_STATE;
    item.iLink = index;
    item.state = state;
    // Only bits set in the mask change, so the link's other states survive.
    item.stateMask = stateMask;
    return SetItem(&item);
}
