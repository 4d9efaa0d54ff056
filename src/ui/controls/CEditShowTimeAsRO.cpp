/*
 * Paints a read-only field as background, colour swatch and text, in that order. SwatchRect
 * derives the swatch from the client height, and PaintContent places the text from that same
 * rectangle.
 */
#include "ui/controls/CEditShowTimeAsRO.h"

#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "ui/common/InterfaceResources.h"

IMPLEMENT_DYNAMIC(CEditShowTimeAsRO, CEditRO)

void CEditShowTimeAsRO::SetShowTimeAs(int value)
{
    m_showTimeAs = value;
    if (m_hWnd)
        Invalidate();
}

RECT CEditShowTimeAsRO::SwatchRect() const
{
    RECT client{};
    GetClientRect(&client);
    const int height = RectHeight(client);
    // Two thirds of the height, made one larger when the space left over is odd: height 20 gives
    // 13, then 14, with 3 pixels above and below.
    int side = 2 * height / 3;
    if ((height - side) % 2)
        ++side; // centred exactly
    HDC dc = ::GetDC(m_hWnd);
    const int gap = MulDiv(2, GetDeviceCaps(dc, LOGPIXELSY), 96);
    ::ReleaseDC(m_hWnd, dc);
    const int top = client.top + (height - side) / 2;
    return RECT{client.left + gap, top, client.left + gap + side, top + side};
}

void CEditShowTimeAsRO::PaintContent(HDC dc)
{
    FillContent(dc);
    const RECT swatch = SwatchRect();
    DrawShowTimeAsSample(dc, m_showTimeAs, swatch.left, swatch.top, RectWidth(swatch), RectHeight(swatch),
                         GetSysColor(COLOR_BTNTEXT));
    // The swatch's left edge is the gap itself. With gap 2 and a 14 pixel swatch the text starts
    // at 2 * 2 + 14 + 2 = 20.
    const int gap = swatch.left;
    DrawContentText(dc, 2 * gap + RectWidth(swatch) + 2);
}
