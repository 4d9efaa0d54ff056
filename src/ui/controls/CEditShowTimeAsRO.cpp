#include "ui/controls/CEditShowTimeAsRO.h"

#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "ui/common/InterfaceResources.h"

#include <algorithm>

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
    int side = 2 * height / 3;
    if ((height - side) % 2)
        ++side; // centred exactly
    HDC dc = ::GetDC(m_hWnd);
    const int gap = MulDiv(2, GetDeviceCaps(dc, LOGPIXELSY), 96);
    ::ReleaseDC(m_hWnd, dc);
    const int top = client.top + (height - side) / 2;
    return RECT{client.left + gap, top, client.left + gap + side, top + side};
}

void CEditShowTimeAsRO::Paint(HDC dc)
{
    RECT client{};
    GetClientRect(&client);
    const COLORREF background = m_colorsSet ? m_background : GetSysColor(COLOR_BTNFACE);
    FillSolid(dc, client, background);
    if (m_colorsSet)
        SetTextColor(dc, m_text);
    SetBkColor(dc, background);

    const RECT swatch = SwatchRect();
    FrameSolid(dc, swatch, GetSysColor(COLOR_BTNTEXT));
    RECT inside = swatch;
    InflateRect(&inside, -1, -1);
    const PV_DATA* resources = GetUiResources();
    if (m_showTimeAs == kShowTimeAsTentative && resources && resources->m_tentativeBrush.m_hObject) {
        SetBrushOrgEx(dc, 0, 0, nullptr);
        FillRect(dc, &inside, resources->m_tentativeBrush);
    } else {
        COLORREF fill = resources ? resources->m_freeColor : RGB(255, 255, 255);
        if (resources && m_showTimeAs == kShowTimeAsBusy)
            fill = resources->m_busyColor;
        else if (resources && m_showTimeAs == kShowTimeAsOutOfOffice)
            fill = resources->m_outOfOfficeColor;
        FillSolid(dc, inside, fill);
    }

    const CString text = GetWindowText();
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    GetTextMetrics(dc, &metrics);
    const int gap = swatch.left - client.left;
    RECT area = client;
    area.left = client.left + 2 * gap + RectWidth(swatch) + 2;
    const int y = client.top + std::max(0, (RectHeight(client) - int(metrics.tmHeight)) / 2) - 1;
    ExtTextOut(dc, area.left, y, ETO_CLIPPED | ETO_OPAQUE, &area, text.GetString(), UINT(text.GetLength()), nullptr);
    SelectObject(dc, oldFont);
}

LRESULT CEditShowTimeAsRO::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(m_hWnd, &paint);
        Paint(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return CEditRO::WindowProc(message, wParam, lParam);
}
