/*
 * Draws a colour swatch and a drop-down arrow over a push button's face, and keeps the
 * default-button role apart from the window style. TakeButtonType moves that role from the style
 * bits into m_bDefault; WindowProc then follows it through BM_SETSTYLE and reports it in
 * WM_GETDLGCODE. OnCustomDraw does the painting with the brush that SetColor made.
 */
#include "ui/controls/CColorPickerButton.h"

#include "draw/FlatShapes.h"
#include "framework/ControlMessages.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNAMIC(CColorPickerButton, CButton)

CColorPickerButton::~CColorPickerButton()
{
    if (m_brush)
        DeleteObject(m_brush);
}

BOOL CColorPickerButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CButton::Create(caption, style, rect, parent, id))
        return FALSE;
    TakeButtonType();
    return TRUE;
}

void CColorPickerButton::SetColor(COLORREF color)
{
    // The button owns this brush, so the old one is deleted before its handle is overwritten.
    // Before the first call it is null and the swatch is an empty frame.
    if (m_brush)
        DeleteObject(m_brush);
    m_color = color;
    m_brush = CreateSolidBrush(color);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CColorPickerButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    TakeButtonType();
}

void CColorPickerButton::TakeButtonType()
{
    const LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    // The type is a number in the low four bits, so it is compared whole: BS_AUTOCHECKBOX (3) also
    // has the bit of BS_DEFPUSHBUTTON (1).
    m_bDefault = (style & 0xF) == BS_DEFPUSHBUTTON;
    // Written straight to the style, because a BM_SETSTYLE with type 0 would reach WindowProc and
    // clear the m_bDefault just taken.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, style & ~LONG_PTR(0xF));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT CColorPickerButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_SETSTYLE:
        // The dialog moves the default between push buttons; the type stays a plain push button.
        if ((wParam & 0xF) == BS_PUSHBUTTON || (wParam & 0xF) == BS_DEFPUSHBUTTON)
            m_bDefault = (wParam & 0xF) == BS_DEFPUSHBUTTON;
        // A request for BS_DEFPUSHBUTTON (1) thus sets m_bDefault but reaches the button as type
        // 0, BS_PUSHBUTTON.
        wParam &= ~WPARAM(0xF);
        break;
    case WM_GETDLGCODE:
        // The base answers from the plain style, so its default flags are replaced by the one that
        // matches m_bDefault.
        return (CButton::WindowProc(message, wParam, lParam) & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) |
               (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

BOOL CColorPickerButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_CUSTOMDRAW)
        return OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam), result);
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

BOOL CColorPickerButton::OnCustomDraw(NMCUSTOMDRAW* record, LRESULT* result)
{
    if (record->dwDrawStage != CDDS_PREPAINT) {
        *result = CDRF_DODEFAULT;
        return TRUE;
    }
    *result = CDRF_SKIPDEFAULT;
    HDC dc = record->hdc;
    const CRect item = record->rc;
    const bool disabled = (record->uItemState & CDIS_DISABLED) != 0;
    // With an item from 0 to 100 and a scroll bar width of 17, the arrow starts at 81, the
    // separator takes columns 82 and 83, and the swatch runs from 5 to 79.
    const CRect arrow(item.right - GetSystemMetrics(SM_CXVSCROLL) - 2, item.top, item.right, item.bottom);
    // The arrow as the combo boxes of the look draw theirs.
    const COLORREF arrowColor = GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
    if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
        manager->DrawComboArrow(dc, arrow, arrowColor, disabled);
    else if (CMFCVisualManager* base = CMFCVisualManager::GetInstance())
        base->OnDrawComboDropButton(dc, arrow, disabled, FALSE, FALSE, nullptr);
    // The etched separator left of the arrow.
    const int x = arrow.left + 1;
    FillSolid(dc, CRect(x, item.top + 4, x + 1, item.bottom - 4), GetSysColor(COLOR_BTNSHADOW));
    FillSolid(dc, CRect(x + 1, item.top + 4, x + 2, item.bottom - 4), GetSysColor(COLOR_BTNHIGHLIGHT));
    if (disabled)
        return TRUE;
    CRect swatch(item.left + 5, item.top + 5, arrow.left - 2, item.bottom - 5);
    // A button too small for the margins gets no swatch.
    if (swatch.IsRectEmpty())
        return TRUE;
    FrameSolid(dc, swatch, GetSysColor(COLOR_WINDOWFRAME));
    swatch.DeflateRect(1, 1);
    if (m_brush)
        FillRect(dc, &swatch, m_brush);
    return TRUE;
}
