/*
 * A push button driven by mouse capture. A press starts tracking, moves switch the pressed look as
 * the pointer leaves and returns, and the release or a loss of capture ends it. Click tells the
 * parent: on release for a plain button, on the press and the timer for a repeating one.
 */
#include "featurepack/CMFCButton.h"

#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"

IMPLEMENT_DYNAMIC(CMFCButton, CWnd)

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
} // namespace

BEGIN_MESSAGE_MAP(CMFCButton, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
END_MESSAGE_MAP()

BOOL CMFCButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, text, style | WS_CHILD, rect, parent, id);
}

// Captured moves arrive with points outside the window, even negative ones, so the position has to
// be tested.
bool CMFCButton::PointerOnButton(const POINT& client) const
{
    CRect rect;
    GetClientRect(&rect);
    return ::PtInRect(&rect, client) != 0;
}

void CMFCButton::Click()
{
    // The message is sent, not posted, so the parent has handled the click when this returns.
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), LPARAM(m_hWnd));
}

void CMFCButton::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = m_bTracking = TRUE;
    ::SetCapture(m_hWnd);
    Invalidate(FALSE);
    if (m_nAutoRepeatPeriod > 0) {
        Click(); // a repeating button acts at once and then while held
        SetTimer(kRepeatTimer, UINT(m_nAutoRepeatPeriod));
    }
}

void CMFCButton::OnMouseMove(UINT, CPoint point)
{
    const BOOL on = PointerOnButton(point);
    // Repaints only when the pointer crosses the edge, not on each move.
    if (m_bTracking && on != m_bPressed) {
        m_bPressed = on;
        Invalidate(FALSE);
    }
    if (on != m_bHighlighted) {
        m_bHighlighted = on;
        Invalidate(FALSE);
    }
}

void CMFCButton::OnTimer(UINT_PTR id)
{
    // While the pointer is off the button m_bPressed is FALSE, so the timer runs on but sends
    // nothing until it returns.
    if (id == kRepeatTimer && m_bTracking && m_bPressed)
        Click();
}

void CMFCButton::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    // Decided before the flags are reset. A repeating button has already clicked on the press, so
    // its release adds none.
    const bool clicked = PointerOnButton(point) && m_nAutoRepeatPeriod <= 0;
    m_bTracking = m_bPressed = FALSE;
    KillTimer(kRepeatTimer);
    // Releasing sends WM_CAPTURECHANGED at once, and OnCaptureChanged then clears the same state
    // again without harm.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Invalidate(FALSE);
    // Comes last, so the parent's handler finds the button at rest.
    if (clicked)
        Click();
}

LRESULT CMFCButton::OnCaptureChanged(WPARAM, LPARAM)
{
    m_bTracking = m_bPressed = FALSE;
    KillTimer(kRepeatTimer);
    return 0;
}

void CMFCButton::OnPaint()
{
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    FillSolid(dc.GetSafeHdc(), client, m_bPressed ? GetSysColor(COLOR_BTNSHADOW) : face);
    if (m_bHighlighted || m_bPressed)
        FrameSolid(dc.GetSafeHdc(), client, GetSysColor(COLOR_HIGHLIGHT));
    if (m_nStdImage >= 0) {
        CMenuImages::Draw(dc.GetSafeHdc(), CMenuImages::IMAGES_IDS(m_nStdImage), client,
                          IsWindowEnabled() ? CMenuImages::ImageBlack : CMenuImages::ImageGray);
        // A glyph takes the place of the text.
        return;
    }
    const CString text = GetWindowText();
    SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
    SetTextColor(dc.GetSafeHdc(), GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc.GetSafeHdc(), GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc.GetSafeHdc(), text.GetString(), text.GetLength(), &client,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The device context must get its own font back before it is released.
    SelectObject(dc.GetSafeHdc(), old);
}
