#include "ui/extensions/CVLMFCRibbonCheckBox.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/SystemMetrics.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNCREATE(CVLMFCRibbonCheckBox, CMFCRibbonCheckBox)

int CVLMFCRibbonCheckBox::GetBoxSize() const
{
    return MulDiv(16, int(GetDpiForSystem()), 96);
}

CRect CVLMFCRibbonCheckBox::GetBoxRect() const
{
    const int box = GetBoxSize();
    return CRect(CPoint(m_rect.left + 1, m_rect.CenterPoint().y - box / 2), CSize(box, box));
}

void CVLMFCRibbonCheckBox::OnDraw(HDC dc)
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (!manager) {
        CMFCRibbonCheckBox::OnDraw(dc);
        return;
    }
    if (m_rect.IsRectEmpty() || !m_bIsVisible)
        return;
    const CRect box = GetBoxRect();
    const BOOL enabled = !m_bIsDisabled;
    const BOOL highlighted = (m_bIsHighlighted || m_bIsFocused) && enabled;
    // Checked only when checked: pressing does not show the check before the click is done.
    manager->OnDrawCheckBoxEx(dc, box, GetCheckState(), highlighted, m_bIsPressed && m_bIsHighlighted, enabled);
    COLORREF text = manager->m_clrBarText;
    if (m_bIsDisabled)
        text = m_bQuickAccessMode ? manager->GetRibbonQuickAccessToolBarTextColor(TRUE)
                                  : manager->GetToolbarDisabledTextColor();
    const COLORREF old = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    CRect label(box.right + 4, m_rect.top, m_rect.right, m_rect.bottom);
    DrawTextW(dc, m_strText.GetString(), m_strText.GetLength(), &label, DT_VCENTER | DT_SINGLELINE);
    if (m_bIsFocused) {
        CRect focus = label;
        focus.left -= 2;
        focus.DeflateRect(0, 2);
        DrawFocusRect(dc, &focus);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, old);
}
