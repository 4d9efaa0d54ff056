/*
 * Draws a push button from a borrowed colour set inside the custom-draw notification, and leaves
 * the drawing to the control when no set is given. The notification arrives reflected at
 * OnCustomDrawNotify and goes on to the virtual OnCustomDraw, where LookOf turns the item state
 * into colours, DrawFace paints them and the caption follows. Separately, m_bDefaultButton holds
 * the default role: PreSubclassWindow and OnSetStyle move it out of the window style, and
 * OnGetDlgCode reports it back to the dialog.
 */
#include "ui/controls/CCustomButton.h"

#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/controls/ThemedControlState.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CCustomButton, CButton)

BEGIN_MESSAGE_MAP(CCustomButton, CButton)
    ON_WM_GETDLGCODE()
    ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMessage)
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDrawNotify)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CCustomButton::SetColors(const ControlColorSet* colors)
{
    // Just the pointer is kept, so the set must outlive its use here. The call may come before the
    // window exists, hence the handle test before repainting.
    m_pColors = colors;
    if (m_hWnd)
        Invalidate();
}

void CCustomButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    const DWORD style = GetStyle();
    // The role has to be read before the type bits are cleared below, as afterwards the style no
    // longer tells a default button from a plain one.
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        m_bDefaultButton = TRUE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, LONG_PTR(style & ~DWORD(BS_TYPEMASK)));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT CCustomButton::OnGetDlgCode()
{
    // With the type bits cleared the control can't know its role, so both default flags are
    // removed from its answer and the right one is added from m_bDefaultButton.
    const UINT code = UINT(Default()) & ~UINT(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | (m_bDefaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT CCustomButton::OnKillFocusMessage(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // Sent rather than written to the style directly, so that it passes through OnSetStyle and
    // m_bDefaultButton is updated too.
    if ((GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        SendMessage(BM_SETSTYLE, GetStyle() & ~DWORD(BS_TYPEMASK), TRUE);
    return result;
}

// The dialog manager moves the default role with BM_SETSTYLE; the role is kept here and the window
// stays a plain push button, which this class draws.
LRESULT CCustomButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // A request for a type other than these two leaves the stored role unchanged.
    const UINT type = UINT(wParam) & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
        m_bDefaultButton = type == BS_DEFPUSHBUTTON;
    return DefWindowProc(BM_SETSTYLE, wParam & ~WPARAM(BS_TYPEMASK), lParam);
}

void CCustomButton::OnCustomDrawNotify(NMHDR* header, LRESULT* result)
{
    OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(header), result);
}

BOOL CCustomButton::OnEraseBkgnd(CDC* dc)
{
    if (m_pColors && m_pColors->inForce) {
        RECT client;
        GetClientRect(&client);
        FillSolid(*dc, client, m_pColors->face);
    }
    return TRUE;
}

CCustomButton::Look CCustomButton::LookOf(UINT itemState) const
{
    const ControlColorSet& c = *m_pColors;
    // Active outranks hot, so a focused button under the pointer keeps the active frame and the
    // normal fill. Pressed changes fill and text but not the frame.
    const bool active = (itemState & CDIS_FOCUS) || IsMenuOpen();
    const bool hot = !active && (itemState & CDIS_HOT);
    const bool pressed = (itemState & CDIS_SELECTED) != 0;
    if (itemState & CDIS_DISABLED)
        return {c.buttonFrameDisabled, c.face, c.buttonTextDisabled, false};
    const COLORREF frame = active ? c.buttonFrameActive : hot ? c.buttonFrameHot : c.buttonFrame;
    if (pressed)
        return {frame, c.facePressed, c.buttonTextPressed, active};
    return {frame, hot ? c.faceHot : c.face, c.buttonText, active};
}

void CCustomButton::DrawFace(HDC dc, RECT& rect, const Look& look) const
{
    FillSolid(dc, rect, look.fill);
    DrawRoundRectFrame(dc, rect, look.frame, ThemedFrameWidth(look.active));
    // The caller's rectangle shrinks for the caption: 0,0,100,24 becomes 2,2,98,22.
    InflateRect(&rect, -2, -2);
}

UINT CCustomButton::CaptionFormat(UINT itemState) const
{
    // DT_HIDEPREFIX still consumes the ampersand of a mnemonic and merely leaves out the
    // underline.
    return DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | m_nTextAlign |
           ((itemState & CDIS_SHOWKEYBOARDCUES) ? 0 : DT_HIDEPREFIX);
}

LRESULT CCustomButton::OnCustomDraw(NMCUSTOMDRAW* draw, LRESULT* result)
{
    if (!m_pColors || draw->dwDrawStage != CDDS_PREPAINT) {
        *result = CDRF_DODEFAULT;
        return 0;
    }
    *result = CDRF_SKIPDEFAULT;
    const Look look = LookOf(draw->uItemState);
    RECT rect = draw->rc;
    DrawFace(draw->hdc, rect, look);
    if (m_bDrawText) {
        // For an item starting at 0, DrawFace has moved the left edge to 2, and left-aligned text
        // then starts at 3.
        if (m_nTextAlign == 0)
            ++rect.left;
        const CString caption = GetWindowText();
        const int oldMode = SetBkMode(draw->hdc, TRANSPARENT);
        const COLORREF oldText = SetTextColor(draw->hdc, look.text);
        DrawTextW(draw->hdc, caption, caption.GetLength(), &rect, CaptionFormat(draw->uItemState));
        SetTextColor(draw->hdc, oldText);
        SetBkMode(draw->hdc, oldMode);
    }
    return 1;
}
