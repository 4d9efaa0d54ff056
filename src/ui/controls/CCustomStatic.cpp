/*
 * Keeps a colour set and a background and passes both to EraseThemedBackground at each
 * WM_ERASEBKGND; SetColors only stores them and causes no repaint itself.
 */
#include "ui/controls/CCustomStatic.h"

#include "draw/CDC.h"
#include "ui/controls/ThemedBackground.h"

IMPLEMENT_DYNAMIC(CCustomStatic, CStatic)

BEGIN_MESSAGE_MAP(CCustomStatic, CStatic)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CCustomStatic::SetColors(const ControlColorSet* colors, COLORREF background)
{
    m_pColors = colors;
    m_clrBackground = background;
}

BOOL CCustomStatic::OnEraseBkgnd(CDC* dc)
{
    return EraseThemedBackground(m_hWnd, *dc, m_pColors, m_clrBackground);
}
