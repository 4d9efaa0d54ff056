/*
 * Serves as a drop-down button that draws an arrow and tells its owner when it is pressed. Two
 * bits of m_state track a press: kCaptured while the mouse button is held, kDrawnPressed for the
 * look. OnLButtonDown sets both and notifies the owner, OnMouseMove adjusts the look as the
 * pointer crosses the edge, and OnLButtonUp ends the press through Release. For painting, colours
 * from SetColors come first, then the theme, then the classic frame control.
 */
#include "ui/controls/CComboBtn.h"

#include "controls/Themes.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/FrameControls.h"
#include "draw/Gdi.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CComboBtn, CWnd)

BEGIN_MESSAGE_MAP(CComboBtn, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_LBUTTONUP()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

void CComboBtn::SetColors(const ControlColorSet* colors)
{
    // Only the pointer is kept, so the set must live as long as the button uses it. Null goes back
    // to the theme.
    m_pColors = colors;
    if (m_hWnd)
        Invalidate();
}

void CComboBtn::Release()
{
    // Lifts the look only; kCaptured stays, as the mouse button may still be down.
    if (m_state & kDrawnPressed) {
        m_state &= ~UINT(kDrawnPressed);
        Invalidate();
        UpdateWindow();
    }
}

BOOL CComboBtn::OnEraseBkgnd(CDC* dc)
{
    if (m_pColors && m_pColors->inForce) {
        RECT client;
        GetClientRect(&client);
        FillSolid(*dc, client, m_pColors->window);
    }
    // Nonzero in either case: OnPaint covers the whole client area, so no default erasing is
    // wanted.
    return TRUE;
}

void CComboBtn::OnPaint()
{
    CPaintDC dc(m_hWnd);
    RECT client;
    GetClientRect(&client);
    const bool disabled = !IsWindowEnabled();
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // A disabled button sits in a disabled field: the field's grey, not a white square in it.
    if (m_pColors) {
        FillSolid(dc, client, disabled ? m_pColors->windowDisabled : m_pColors->window);
        RECT arrow{client.left + 5, client.top, client.right, client.bottom};
        const COLORREF ink = disabled ? m_pColors->textDisabled : m_pColors->text;
        if (manager)
            manager->DrawComboArrow(dc, arrow, ink, disabled);
        else
            DrawChevron(dc, arrow, ChevronDirection::Down, ink);
        return;
    }
    if (HTHEME theme = manager ? manager->GetThemeHandle(u"COMBOBOX") : OpenControlTheme(u"COMBOBOX")) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        // While the mouse is held the pointer's position counts too, and pressed (3) wins over
        // disabled (4) and normal (1).
        const bool pressed = (m_state & kDrawnPressed) || ((m_state & kCaptured) && PtInRect(&client, cursor));
        FillSolid(dc, client, ThemeFieldColor(!disabled));
        DrawThemeBackground(theme, dc, CP_DROPDOWNBUTTON, pressed ? 3 : disabled ? 4 : 1, &client, nullptr);
        return;
    }
    UINT flags = DFCS_SCROLLCOMBOBOX | (disabled ? DFCS_INACTIVE : 0) | ((m_state & kDrawnPressed) ? DFCS_FLAT | DFCS_PUSHED : 0);
    DrawFrameControl(dc, &client, DFC_SCROLL, flags);
}

void CComboBtn::OnLButtonDown(UINT, CPoint)
{
    // A click to be ignored changes no state and sends no command; the next real mouse move clears
    // m_bIgnoreNextClick.
    if (m_bIgnoreNextClick || (m_state & kDrawnPressed)) {
        Default();
        return;
    }
    SetFocus();
    // State, painting and capture come before the command, because SendMessage returns only when
    // the owner has finished handling it.
    m_state |= kDrawnPressed | kCaptured;
    Invalidate();
    UpdateWindow();
    SetCapture(m_hWnd);
    // A child window has no owner, so the command then goes to its parent.
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner)
        owner = ::GetParent(m_hWnd);
    ::SendMessageW(owner, WM_COMMAND, MAKEWPARAM(kComboButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CComboBtn::OnMouseMove(UINT, CPoint point)
{
    if (point.x == -1 && point.y == -1) {
        m_bHover = FALSE;
        return;
    }
    if (!m_bHover) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        // Leave tracking ends with one WM_MOUSELEAVE, so OnMouseLeave clears the flag and the next
        // move asks again. If the request fails the flag stays FALSE and it is retried.
        m_bHover = TrackMouseEvent(&track);
    }
    m_bIgnoreNextClick = FALSE;
    if (m_state & kCaptured) {
        RECT client;
        GetClientRect(&client);
        const bool inside = PtInRect(&client, point) != FALSE;
        CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        if (!inside)
            m_state &= ~UINT(kDrawnPressed);
        else if (manager ? manager->GetThemeHandle(u"COMBOBOX") : OpenControlTheme(u"COMBOBOX"))
            m_state |= kDrawnPressed;
        Invalidate();
        UpdateWindow();
    }
}

LRESULT CComboBtn::OnMouseLeave(WPARAM, LPARAM)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    HWND parent = ::GetParent(m_hWnd);
    RECT client;
    ::GetClientRect(parent, &client);
    ::ScreenToClient(parent, &cursor);
    // Moving onto another part of the parent needs no repaint; only leaving the parent altogether
    // does.
    if (!PtInRect(&client, cursor))
        RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_bHover = FALSE;
    return 0;
}

void CComboBtn::OnLButtonUp(UINT, CPoint)
{
    if (!(m_state & kCaptured)) {
        Default();
        return;
    }
    m_state &= ~UINT(kCaptured);
    // The owner may have given the capture to another window while handling the click, and that
    // one must keep it.
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    Release();
}

void CComboBtn::OnEnable(BOOL)
{
    Default();
    Invalidate();
}
