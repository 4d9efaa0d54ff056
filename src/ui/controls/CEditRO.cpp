/*
 * Paints an edit in given colours and offers derived fields the pieces to paint their own content.
 * SetColors switches the custom look on: from then on WindowProc draws the frame itself and
 * OnChildNotify answers the colour requests. Independently of that, a class whose PaintsContent
 * returns true takes over WM_PAINT through PaintContent, where FillContent and the two text
 * helpers do the drawing.
 */
#include "ui/controls/CEditRO.h"

#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/ColorFrameShade.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CEditRO, CEdit)

CEditRO::CEditRO()
    : m_background(GetSysColor(COLOR_BTNFACE)), m_text(GetSysColor(COLOR_BTNTEXT)), m_border(GetSysColor(COLOR_BTNSHADOW))
{
}

COLORREF CEditRO::SetColors(COLORREF background, COLORREF text)
{
    m_background = background;
    m_text = text;
    m_colorsSet = TRUE;
    m_border = GetColorFrameShade(background);
    // The brush is handed out by OnChildNotify, so it has to be rebuilt with each new background,
    // or the area around the text would keep the old colour.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(background);
    // RDW_FRAME is needed because the border lies outside the client area and a plain invalidation
    // would not repaint it.
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    return m_border;
}

// The border on the window's edge, the rest of the frame in the background; the client area, centred
// in the window, is the field's own.
void CEditRO::PaintBorder()
{
    HDC dc = GetWindowDC(m_hWnd);
    RECT window{}, client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    const RECT frame{0, 0, RectWidth(window), RectHeight(window)};
    // GetClientRect starts at 0,0, so the rectangle is moved to its place in the window: a client
    // area of 98 by 20 in a window of 100 by 22 moves by 1,1.
    OffsetRect(&client, (RectWidth(frame) - RectWidth(client)) / 2, (RectHeight(frame) - RectHeight(client)) / 2);
    const int saved = SaveDC(dc);
    // Without this exclusion the fill below would wipe out the text, since the window DC covers
    // the client area too.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillSolid(dc, frame, m_background);
    FrameSolid(dc, frame, m_border);
    RestoreDC(dc, saved);
    ReleaseDC(m_hWnd, dc);
}

BOOL CEditRO::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (m_colorsSet && (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC)) {
        SetTextColor(reinterpret_cast<HDC>(wParam), m_text);
        SetBkColor(reinterpret_cast<HDC>(wParam), m_background);
        if (result)
            *result = reinterpret_cast<LRESULT>(HBRUSH(m_brush));
        return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

COLORREF CEditRO::FillContent(HDC dc)
{
    RECT client{};
    GetClientRect(&client);
    const COLORREF background = m_colorsSet ? m_background : GetSysColor(COLOR_BTNFACE);
    FillSolid(dc, client, background);
    if (m_colorsSet)
        SetTextColor(dc, m_text);
    // DrawContentText draws opaque, so the background colour set here is what ends up behind its
    // text.
    SetBkColor(dc, background);
    return background;
}

void CEditRO::DrawContentText(HDC dc, int x)
{
    RECT area{};
    GetClientRect(&area);
    const CString text = GetWindowText();
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    GetTextMetrics(dc, &metrics);
    // With an area 20 high and text 15 high, y is 2 - 1 = 1; text taller than the area starts at
    // -1.
    const int y = area.top + std::max(0, (RectHeight(area) - int(metrics.tmHeight)) / 2) - 1;
    area.left = x;
    // ETO_OPAQUE also fills the rest of the rectangle from x to the right edge, while anything
    // left of x keeps what was painted there before.
    ExtTextOut(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &area, text.GetString(), UINT(text.GetLength()), nullptr);
    SelectObject(dc, oldFont);
}

void CEditRO::DrawEllipsisText(HDC dc, int x, COLORREF color)
{
    RECT area{};
    GetClientRect(&area);
    area.left = x;
    const CString text = GetWindowText();
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The DC's font, mode and colour are put back afterwards, so a caller can go on drawing with
    // its own settings.
    const COLORREF oldColor = SetTextColor(dc, color);
    DrawTextW(dc, text.GetString(), text.GetLength(), &area, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

COLORREF CEditRO::FieldBackground() const
{
    return m_colorsSet ? m_background : GetSysColor(COLOR_BTNFACE);
}

COLORREF CEditRO::FieldText() const
{
    return m_colorsSet ? m_text : GetSysColor(COLOR_BTNTEXT);
}

LRESULT CEditRO::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCPAINT && m_colorsSet) {
        PaintBorder();
        return 0;
    }
    if (PaintsContent() && message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(m_hWnd, &paint);
        PaintContent(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    // Reporting the background as erased avoids flicker, and obliges PaintContent to cover the
    // whole client area itself.
    if (PaintsContent() && message == WM_ERASEBKGND)
        return 1;
    return CEdit::WindowProc(message, wParam, lParam);
}
