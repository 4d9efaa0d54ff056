/*
 * Reserves a strip at the right of the edit's non-client area and runs a small push button there.
 * ShowButton changes the flag and has the frame recalculated, OnButtonNcCalcSize takes the strip
 * from the client area, and LayoutButton then records the rectangle that painting and hit testing
 * share. Hovering enters through non-client mouse messages, which take the capture; from then on
 * moves and clicks arrive as client messages, so the press is followed in OnButtonMouseMove,
 * OnLeftDown and OnLeftUp. A release over the button notifies the parent.
 */
#include "ui/richedit/CRichEditWithButtonCtrl.h"

#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CRichEditWithButtonCtrl, CRichEdit20Ctrl)

BEGIN_MESSAGE_MAP(CRichEditWithButtonCtrl, CRichEdit20Ctrl)
    ON_MESSAGE(WM_SIZE, OnSize)
    ON_MESSAGE(WM_NCCALCSIZE, OnButtonNcCalcSize)
    ON_MESSAGE(WM_NCPAINT, OnButtonNcPaint)
    ON_MESSAGE(WM_NCHITTEST, OnButtonNcHitTest)
    ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMove)
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcDoubleClick)
    ON_MESSAGE(WM_MOUSEMOVE, OnButtonMouseMove)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLeftDown)
    ON_MESSAGE(WM_LBUTTONUP, OnLeftUp)
    ON_MESSAGE(WM_RBUTTONDOWN, OnRightButton)
    ON_MESSAGE(WM_RBUTTONUP, OnRightButton)
    ON_MESSAGE(WM_CANCELMODE, OnCancelMode)
    ON_MESSAGE(WM_SETFOCUS, OnButtonSetFocus)
END_MESSAGE_MAP()

namespace {
// Shared by all fields of this class and equal to ButtonWidthForDpi(96). Changing it lays out no
// existing field again, so it has to be set before a button is shown.
int g_buttonWidth = 24;
}

CRichEditWithButtonCtrl::~CRichEditWithButtonCtrl() = default;

int CRichEditWithButtonCtrl::ButtonWidthForDpi(int dpi)
{
    // The fixed margin of 8 decides at low resolutions, the proportional width above 192 dpi: 96
    // gives max(20, 24) = 24, 192 gives 40 both ways, 240 gives max(50, 48) = 50.
    return std::max(MulDiv(20, dpi, 96), MulDiv(16, dpi, 96) + 8);
}

void CRichEditWithButtonCtrl::SetButtonWidthForDpi(int dpi)
{
    g_buttonWidth = ButtonWidthForDpi(dpi);
}

int CRichEditWithButtonCtrl::GetButtonWidth()
{
    return g_buttonWidth;
}

void CRichEditWithButtonCtrl::ShowButton(BOOL show)
{
    if (show && (!m_allowed || m_shown))
        return;
    if (!show && !m_shown)
        return;
    // Set before SetWindowPos, because SWP_FRAMECHANGED sends WM_NCCALCSIZE and that handler reads
    // the flag. LayoutButton comes afterwards, as it measures the resulting client area.
    m_shown = show ? TRUE : FALSE;
    if (!m_shown) {
        m_button = RECT{0, 0, 0, 0};
        m_leftBorder = m_topBorder = 0;
    }
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (m_shown)
        LayoutButton();
    RedrawFrame();
}

// The button's rectangle in client coordinates; read as window coordinates it stands just inside the
// right, top and bottom borders, which is where the frame paints it.
void CRichEditWithButtonCtrl::LayoutButton()
{
    // Example: a 200 by 24 window with 2 pixel borders and a width of 24 gives {174, 2, 198, 22}.
    // The client area then ends at window x = 174, so the painted button begins right there. The
    // top border's height stands for the bottom one too.
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT r = window;
    r.left = window.right - g_buttonWidth;
    m_leftBorder = client.left - window.left;
    m_topBorder = client.top - window.top;
    OffsetRect(&r, 0, m_topBorder);
    r.top += m_topBorder;
    r.bottom -= m_topBorder;
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    m_button = r;
}

LRESULT CRichEditWithButtonCtrl::OnSize(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (m_allowed && m_shown) {
        LayoutButton();
    } else {
        m_button = RECT{0, 0, 0, 0};
        m_leftBorder = m_topBorder = 0;
    }
    return result;
}

LRESULT CRichEditWithButtonCtrl::OnButtonNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnNcCalcSize(wParam, lParam);
    // The base class has already taken off the borders. lParam points to a RECT or to
    // NCCALCSIZE_PARAMS, which begins with one, so the same cast serves both forms of the message.
    if (m_shown && lParam)
        reinterpret_cast<RECT*>(lParam)->right -= g_buttonWidth;
    return result;
}

LRESULT CRichEditWithButtonCtrl::OnButtonNcPaint(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnNcPaint(wParam, lParam);
    if (!m_shown)
        return result;
    // A window DC has its origin at the window's corner, not the client's, so m_button is used
    // here as window coordinates without mapping. The base frame is painted first and the button
    // goes over it.
    if (HDC dc = GetWindowDC(m_hWnd)) {
        DrawButton(dc);
        ReleaseDC(m_hWnd, dc);
    }
    return result;
}

// A line at the left, the field's background and a cross in the colour of the state.
void CRichEditWithButtonCtrl::DrawButton(HDC dc)
{
    const ControlColorSet* colors = GetHostValue();
    const RECT r = m_button;
    const COLORREF border = colors ? colors->frame : GetSysColor(COLOR_BTNSHADOW);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, border);
    FillSolid(dc, RECT{r.left + 1, r.top, r.right, r.bottom}, GetBackgroundColor());
    const COLORREF glyph = m_pressed ? (colors ? colors->pressed : GetSysColor(COLOR_BTNTEXT))
                           : m_hot   ? (colors ? colors->frameHot : GetSysColor(COLOR_HIGHLIGHT))
                                     : border;
    // A 24 by 20 button gives a side of 6 and a pen 1 wide; the side never falls below 4.
    const int side = std::max(4, std::min(r.right - r.left, r.bottom - r.top) / 3);
    const int cx = (r.left + 1 + m_leftBorder + r.right) / 2, cy = (r.top + r.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, std::max(1, side / 6), glyph);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, cx - side / 2, cy - side / 2, nullptr);
    // LineTo leaves out its end point, so both strokes run one pixel further to come out
    // symmetrical.
    LineTo(dc, cx + side / 2 + 1, cy + side / 2 + 1);
    MoveToEx(dc, cx + side / 2, cy - side / 2, nullptr);
    LineTo(dc, cx - side / 2 - 1, cy + side / 2 + 1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

LRESULT CRichEditWithButtonCtrl::OnButtonNcHitTest(WPARAM wParam, LPARAM lParam)
{
    const LRESULT hit = OnNcHitTest(wParam, lParam);
    // The window system lays the frame out by the styles alone and so counts the button's strip as
    // client area: that answer is the button's too.
    if ((hit != HTNOWHERE && hit != HTCLIENT) || (GetHostValue() && (GetFlags() & kHotBorder)))
        return hit;
    // While the button is hidden this rectangle is empty and contains no point, so the base answer
    // passes through without a test of m_shown.
    RECT r = m_button;
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    // Mapped as client coordinates the rectangle lies one top border lower than it is painted;
    // this lifts it back.
    OffsetRect(&r, 0, -m_topBorder);
    // The casts to short keep the sign, as screen coordinates are negative on monitors left of or
    // above the primary one.
    const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    // The caption answer keeps the edit cursor off the button and brings non-client moves over it.
    return PtInRect(&r, at) ? HTCAPTION : hit;
}

bool CRichEditWithButtonCtrl::OnButton(LPARAM clientPoint) const
{
    const POINT at{short(LOWORD(clientPoint)), short(HIWORD(clientPoint))};
    return m_shown && PtInRect(&m_button, at);
}

void CRichEditWithButtonCtrl::RedrawFrame()
{
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

LRESULT CRichEditWithButtonCtrl::OnNcMouseMove(WPARAM, LPARAM lParam)
{
    if (!m_tracking && m_shown) {
        POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        MapWindowPoints(nullptr, m_hWnd, &at, 1);
        if (PtInRect(&m_button, at)) {
            // The capture is what reports the pointer leaving the strip: later moves come to
            // OnButtonMouseMove in client coordinates, wherever the pointer is, and a press comes
            // as WM_LBUTTONDOWN.
            SetCapture(m_hWnd);
            m_hot = true;
            RedrawFrame();
        }
    }
    return Default();
}

LRESULT CRichEditWithButtonCtrl::OnNcDoubleClick(WPARAM, LPARAM)
{
    // Since the button answers as a caption, default handling would treat a double click on it as
    // one on a title bar.
    return 0;
}

LRESULT CRichEditWithButtonCtrl::OnButtonMouseMove(WPARAM wParam, LPARAM lParam)
{
    // During a press the capture is kept even off the button, so dragging out and back only
    // switches the pressed look. Without a press, leaving the button gives the capture up.
    if (m_tracking) {
        const bool pressed = OnButton(lParam);
        if (pressed != m_pressed) {
            m_pressed = pressed;
            RedrawFrame();
        }
    } else if (m_hot && !OnButton(lParam)) {
        m_hot = false;
        ReleaseCapture();
        RedrawFrame();
    }
    return OnMouseMove(wParam, lParam);
}

LRESULT CRichEditWithButtonCtrl::OnLeftDown(WPARAM, LPARAM lParam)
{
    if (!OnButton(lParam))
        return Default();
    SetFocus();
    m_tracking = m_pressed = true;
    SetCapture(m_hWnd);
    RedrawFrame();
    return 0;
}

void CRichEditWithButtonCtrl::EndTracking()
{
    // Checked so that a capture meanwhile taken by another window is not released.
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    m_pressed = m_tracking = m_hot = false;
    RedrawFrame();
}

LRESULT CRichEditWithButtonCtrl::OnLeftUp(WPARAM, LPARAM lParam)
{
    if (!m_tracking)
        return Default();
    // Tracking ends before the parent is told, so its handler runs without the capture held here,
    // even if it opens a dialog. OnButton needs only the layout, not the tracking state, and no
    // member is touched after SendMessageW returns.
    EndTracking();
    if (OnButton(lParam)) {
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageW(parent, WM_COMMAND, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
    }
    return 0;
}

// Right clicks on the button are swallowed: no context menu opens over it.
LRESULT CRichEditWithButtonCtrl::OnRightButton(WPARAM, LPARAM lParam)
{
    return OnButton(lParam) ? 0 : Default();
}

LRESULT CRichEditWithButtonCtrl::OnCancelMode(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // An interrupted press is dropped without a command to the parent.
    EndTracking();
    return result;
}

LRESULT CRichEditWithButtonCtrl::OnButtonSetFocus(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnFrameStateChange(wParam, lParam);
    // Returns at once when the button is already shown, so regaining the focus causes no new frame
    // calculation.
    ShowButton(TRUE);
    return result;
}
