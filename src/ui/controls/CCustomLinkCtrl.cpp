/*
 * Stores a colour set and a background colour for a link control and passes both to
 * EraseThemedBackground each time the window erases itself.
 */
#include "ui/controls/CCustomLinkCtrl.h"

#include "draw/CDC.h"
#include "ui/controls/ThemedBackground.h"

IMPLEMENT_DYNAMIC(CCustomLinkCtrl, CLinkCtrl)

BEGIN_MESSAGE_MAP(CCustomLinkCtrl, CLinkCtrl)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CCustomLinkCtrl::SetColors(const ControlColorSet* colors, COLORREF background)
{
    m_pColors = colors;
    m_clrBackground = background;
}

BOOL CCustomLinkCtrl::OnEraseBkgnd(CDC* dc)
{
    return EraseThemedBackground(m_hWnd, *dc, m_pColors, m_clrBackground);
}
