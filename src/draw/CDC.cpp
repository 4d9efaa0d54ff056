/*
 * Holds the wrapper members that need more than one call. Ownership rests on m_owned:
 * CreateCompatibleDC sets it, and the destructor deletes the context only then. The window
 * contexts attach a borrowed handle instead, and detach it before handing it back with the call
 * that matches how they got it.
 */
#include "draw/CDC.h"

#include "draw/WindowSurfaces.h"

CDC::~CDC()
{
    if (m_owned)
        DeleteDC();
}

BOOL CDC::Attach(HDC dc)
{
    // A wrapper that already holds a handle refuses another, so an owned context is not lost by
    // overwriting it.
    if (m_hDC || !dc)
        return FALSE;
    m_hDC = dc;
    m_owned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_hDC)
        return FALSE;
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    m_owned = m_hDC != nullptr;
    return m_owned;
}

BOOL CDC::DeleteDC()
{
    // Ownership is not asked here: an explicit call deletes an attached handle too.
    if (!m_hDC)
        return FALSE;
    BOOL done = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return done;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    POINT previous{};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

POINT CDC::SetWindowOrg(int x, int y)
{
    POINT previous{};
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}

POINT CDC::MoveTo(int x, int y)
{
    POINT previous{};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    // As the framework does it: an opaque ExtTextOut of nothing, which leaves the colours as they were.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The negative width reaches back from the far edge: with x 0 and cx 10 the rectangle runs
    // from 10 to 9, which is column 9. The top and left lines stop one pixel short, so the
    // top-right and bottom-left corners take the bottomRight colour.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

SIZE CDC::GetTextExtent(const CString& text) const
{
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, text.GetString(), text.GetLength(), &size);
    return size;
}

CPaintDC::CPaintDC(HWND window) : m_window(window)
{
    Attach(BeginPaint(window, &m_ps));
}

CPaintDC::~CPaintDC()
{
    Detach();
    EndPaint(m_window, &m_ps);
}

CClientDC::CClientDC(HWND window) : m_window(window)
{
    Attach(GetDC(window));
}

CClientDC::~CClientDC()
{
    // The handle is null when GetDC gave none, and then there is nothing to release.
    HDC dc = Detach();
    if (dc)
        ReleaseDC(m_window, dc);
}
