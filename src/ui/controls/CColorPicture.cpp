/*
 * Paints an etched static as a two-tone line in shades of a chosen colour. SetColor derives the
 * shades and turns this on; before that, or without an etched style, WindowProc hands every
 * message to the plain static. The client area decides who paints: if it is empty the line is
 * drawn on WM_NCPAINT, otherwise on WM_PAINT, both through PaintLine.
 */
#include "ui/controls/CColorPicture.h"

#include "draw/FlatShapes.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/ColorFrameShade.h"

IMPLEMENT_DYNAMIC(CColorPicture, CStatic)

namespace {
constexpr LONG_PTR kEtched = 0x10; // the etched kinds of static share this bit
} // namespace

COLORREF CColorPicture::SetColor(COLORREF base)
{
    m_clrBase = base;
    m_clrLight = GetColorLightShade(base);
    m_clrDark = GetColorDarkShade(base);
    m_bColored = TRUE;
    // RDW_FRAME is needed because the line may lie wholly outside the client area, where plain
    // invalidation brings no WM_NCPAINT.
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return m_clrDark;
}

void CColorPicture::PaintLine(HDC dc, const CRect& window) const
{
    // A window 2 wide and 50 tall gets dark column 0 and light column 1; one 50 wide and 2 tall
    // gets dark row 0 and light row 1. A square counts as horizontal.
    if (window.Width() < window.Height()) {
        FillSolid(dc, CRect(window.right - 1, window.top, window.right, window.bottom), m_clrLight);
        FillSolid(dc, CRect(window.left, window.top, window.left + 1, window.bottom), m_clrDark);
    } else {
        FillSolid(dc, CRect(window.left, window.bottom - 1, window.right, window.bottom), m_clrLight);
        FillSolid(dc, CRect(window.left, window.top, window.right, window.top + 1), m_clrDark);
    }
}

LRESULT CColorPicture::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_bColored || !(GetStyle() & kEtched))
        return CStatic::WindowProc(message, wParam, lParam);
    CRect client;
    GetClientRect(&client);
    if (message == WM_NCPAINT && client.IsRectEmpty()) {
        CRect window;
        GetWindowRect(&window);
        // A window context has its origin at the window's corner, so the screen position is taken
        // off.
        window.OffsetRect(-window.left, -window.top);
        if (HDC dc = ::GetWindowDC(m_hWnd)) {
            PaintLine(dc, window);
            ::ReleaseDC(m_hWnd, dc);
        }
        return 0;
    }
    if (message == WM_PAINT && !client.IsRectEmpty()) {
        // Our etched statics have no frame of their own: the line fills the client area, on the
        // parent's background.
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        HWND parent = ::GetParent(m_hWnd);
        auto brush = reinterpret_cast<HBRUSH>(
            parent ? ::SendMessageW(parent, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(m_hWnd)) : 0);
        ::FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        PaintLine(dc, client);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}
