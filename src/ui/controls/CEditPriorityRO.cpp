/*
 * Paints a read-only field as a priority mark followed by the window text. PaintContent fills the
 * background, asks MarkRect for the cell and starts the text from that cell's right edge, so both
 * share one geometry.
 */
#include "ui/controls/CEditPriorityRO.h"

#include "core/windowing/ColorShades.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "ui/controls/CCustomComboBoxPriorityCtrl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CEditPriorityRO, CEditRO)

void CEditPriorityRO::SetPriority(int priority)
{
    m_priority = priority;
    if (m_hWnd)
        Invalidate();
}

RECT CEditPriorityRO::MarkRect() const
{
    RECT client{};
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(m_hWnd, dc);
    // At 96 dpi the mark is 16 pixels wide from x = 1, and in a client area 20 high it starts at y
    // = 2; at 144 dpi it is 24 pixels. A field lower than the mark keeps it at the top edge.
    const int size = MulDiv(16, dpi, 96);
    const int x = client.left + MulDiv(1, dpi, 96);
    const int y = client.top + std::max(0, (RectHeight(client) - size) / 2);
    return RECT{x, y, x + size, y + size};
}

void CEditPriorityRO::PaintContent(HDC dc)
{
    const COLORREF background = FillContent(dc);
    const RECT mark = MarkRect();
    // Marks are indexed from the lowest priority up, with a second set of five for dark
    // backgrounds: priority 1 gives 4 on a light field and 9 on a dark one, priority 5 gives 0 or
    // 5.
    if (m_priority >= 1 && m_priority <= 5)
        CCustomComboBoxPriorityCtrl::DrawMark(dc, mark, 5 - m_priority + (IsLightColor(background) ? 0 : 5), background,
                                              false);
    DrawContentText(dc, mark.right + MulDiv(3, GetDeviceCaps(dc, LOGPIXELSX), 96));
}
