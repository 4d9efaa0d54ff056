/*
 * Adds a caption and a drop-down arrow on top of what the base button draws. The base class runs
 * first at each draw stage; the additions are made at the pre-paint stage, after which default
 * drawing is skipped.
 */
#include "ui/controls/CFieldSelectorButton.h"

#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/SystemColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CFieldSelectorButton, CCustomButton)

LRESULT CFieldSelectorButton::OnCustomDraw(NMCUSTOMDRAW* draw, LRESULT* result)
{
    const LRESULT drawn = CCustomButton::OnCustomDraw(draw, result);
    // Without the arrow the base class's drawing and return value stand unchanged.
    if (!m_bShowArrow)
        return drawn;
    if (draw->dwDrawStage != CDDS_PREPAINT)
        return 0;
    *result = CDRF_SKIPDEFAULT;
    // A colour set takes precedence, even on a disabled button; only without one does the disabled
    // state select grey.
    const COLORREF color = m_pColors                          ? m_pColors->buttonText
                           : (draw->uItemState & CDIS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
                                                              : GetSysColor(COLOR_BTNTEXT);
    const RECT item = draw->rc;
    if (!m_pColors) {
        // The caption is drawn here only without a colour set. It keeps 3 pixels free at the left
        // and 16 at the right, and longer text ends in an ellipsis.
        RECT caption{item.left + 3, item.top, item.right - 16, item.bottom};
        const CString label = GetWindowText();
        const int oldMode = SetBkMode(draw->hdc, TRANSPARENT);
        const COLORREF oldText = SetTextColor(draw->hdc, color);
        DrawTextW(draw->hdc, label, label.GetLength(), &caption,
                  m_nTextAlign | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        SetTextColor(draw->hdc, oldText);
        SetBkMode(draw->hdc, oldMode);
    }
    // The arrow's cell is one pixel narrower than the button is high: a 22 pixel high item ending
    // at 100 gives 79 to 100.
    const RECT square{item.right - RectHeight(item) + 1, item.top, item.right, item.bottom};
    if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
        manager->DrawComboArrow(draw->hdc, square, color, FALSE);
    else
        DrawChevron(draw->hdc, square, ChevronDirection::Down, color);
    return 1;
}
