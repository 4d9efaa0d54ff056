/*
 * Shows a current colour on a ribbon button and lets the user change it from a pop-up colour bar.
 * A press on the menu part, or anywhere on an unsplit button, builds a new bar from the palette,
 * labels and column count set so far. A pick comes back through OnColorTaken into SetColor, which
 * stores the colour and redraws. The press and release handlers share m_bPopupOnPress, so a press
 * that opened the pop-up does not also run the command.
 */
#include "featurepack/CMFCRibbonColorButton.h"

#include "draw/FlatShapes.h"
#include "featurepack/CMFCColorBar.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CPushRoutingFrame.h"
#include "framework/CWinApp.h"
#include "framework/CWnd.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMFCRibbonColorButton, CMFCRibbonButton)

namespace {
// The pop-up's pick becomes the button's before the frame hears of it.
class CRibbonColorBar : public CMFCColorBar {
public:
    CRibbonColorBar(CMFCRibbonColorButton& button, const std::vector<COLORREF>& colors, LPCWSTR automaticText,
                    LPCWSTR otherText, COLORREF automatic, int columns)
        : CMFCColorBar(colors, button.GetColor(), automaticText, otherText, automatic, button.GetID(), columns),
          m_button(button)
    {
    }

protected:
    void OnColorTaken() override { m_button.SetColor(GetColor()); }

private:
    // The reference stays valid because the button owns the bar through m_pColorBar, so the bar
    // does not outlive it.
    CMFCRibbonColorButton& m_button;
};
} // namespace

CMFCRibbonColorButton::CMFCRibbonColorButton(UINT id, LPCWSTR text, int smallImage, COLORREF color)
    : CMFCRibbonButton(id, text, smallImage), m_Color(color), m_Colors(CMFCColorBar::GetDefaultColors())
{
    // The pop-up is not made of sub-items, so HasMenu needs this flag to report a menu.
    m_bHasMenu = TRUE;
}

CMFCRibbonColorButton::CMFCRibbonColorButton() : m_Colors(CMFCColorBar::GetDefaultColors())
{
    m_bHasMenu = TRUE;
}

CMFCRibbonColorButton::~CMFCRibbonColorButton() = default;

void CMFCRibbonColorButton::SetColor(COLORREF color)
{
    m_Color = color;
    Redraw();
}

// An empty label is how the button is switched off: OnShowPopupMenu then passes null for it. The
// colour is stored even when disabled, because DrawImage falls back on it.
void CMFCRibbonColorButton::EnableAutomaticButton(LPCWSTR label, COLORREF automatic, BOOL enable)
{
    m_strAutomatic = enable && label ? label : u"";
    m_ColorAutomatic = automatic;
}

void CMFCRibbonColorButton::EnableOtherButton(LPCWSTR label, BOOL enable)
{
    m_strOther = enable && label ? label : u"";
}

void CMFCRibbonColorButton::OnShowPopupMenu()
{
    HWND window = GetParentWnd();
    if (!window || m_bIsDisabled)
        return;
    // The owner is the first one found of the routing frame, the main window and the ribbon bar's
    // parent frame.
    HWND owner = CPushRoutingFrame::GetRoutingFrame();
    if (!owner)
        if (CWnd* main = AfxGetMainWnd())
            owner = main->GetSafeHwnd();
    if (!owner && m_pRibbonBar)
        owner = m_pRibbonBar->GetParentFrame();
    // The left/top and right/bottom pairs of a RECT are each laid out like a POINT, so both
    // corners are converted to screen coordinates in place.
    CRect anchor = m_rect;
    ::ClientToScreen(window, reinterpret_cast<POINT*>(&anchor.left));
    ::ClientToScreen(window, reinterpret_cast<POINT*>(&anchor.right));
    // The bar of the last pop-up (its window long gone) is replaced only now, outside its messages.
    m_pColorBar = std::make_unique<CRibbonColorBar>(*this, m_Colors, m_strAutomatic.IsEmpty() ? nullptr : m_strAutomatic.GetString(),
                                                    m_strOther.IsEmpty() ? nullptr : m_strOther.GetString(),
                                                    m_ColorAutomatic, m_nColumns);
    m_pColorBar->ShowPopup(CWnd::FromHandle(owner), anchor);
}

void CMFCRibbonColorButton::OnLButtonDown(CPoint point)
{
    // Cleared on each press, even on a disabled button, so a flag left from an earlier press
    // cannot swallow a later release.
    m_bPopupOnPress = FALSE;
    if (m_bIsDisabled)
        return;
    if (!m_bSplit || m_rectMenu.PtInRect(point)) {
        m_bPopupOnPress = TRUE;
        OnShowPopupMenu();
    }
}

void CMFCRibbonColorButton::OnLButtonUp(CPoint point)
{
    // The press that opened the pop-up runs nothing when the button goes up.
    if (m_bPopupOnPress) {
        m_bPopupOnPress = FALSE;
        return;
    }
    CMFCRibbonButton::OnLButtonUp(point);
}

void CMFCRibbonColorButton::DrawImage(HDC dc, RibbonImageType type, CRect rectImage)
{
    if (rectImage.IsRectEmpty())
        return;
    const CSize size = type == RibbonImageLarge ? GetLargeImageSize() : GetSmallImageSize();
    const CRect image(rectImage.TopLeft(), size);
    // Without an image the colour fills the whole image area. With one, the strip covers just the
    // bottom: on a 16 by 16 image with a strip of 4, rows 12 to 15. The image is drawn first so
    // that the strip lies over it.
    CRect strip = image;
    if (m_nSmallImageIndex >= 0 || m_nLargeImageIndex >= 0 || m_hIcon) {
        CMFCRibbonButton::DrawImage(dc, type, rectImage);
        strip.top = strip.bottom - std::max(3, RibbonScale(4));
    }
    // 0xFFFFFFFF marks the automatic colour here; it is replaced for drawing alone, and GetColor
    // still returns the marker.
    const COLORREF shown = m_Color == 0xFFFFFFFF ? m_ColorAutomatic : m_Color;
    FillSolid(dc, strip, m_bIsDisabled ? GetSysColor(COLOR_BTNSHADOW) : shown);
    FrameSolid(dc, strip, GetSysColor(COLOR_BTNSHADOW));
}
