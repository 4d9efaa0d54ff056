// The framework's own drawing of the ribbon: system colours, a highlight fill for hot and pressed
// elements, 1-pixel frames. The program's manager restyles all of it; this look is what a window
// shows while no manager of the program's is active.
#include "featurepack/CMFCVisualManager.h"

#include "controls/FlatPaint.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonCaptionButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonContextCaption.h"
#include "featurepack/CMFCRibbonGalleryIcon.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonStatusBarPane.h"
#include "featurepack/CMenuImages.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

namespace {
// Picks an element's fill from its state, with 0xFFFFFFFF meaning that nothing is to be filled.
// The order of the tests is the priority: a disabled element gets no fill even when checked, and a
// pressed, dropped-down or checked one keeps its own mix while the mouse is over it. Keyboard
// focus looks the same as highlighting.
COLORREF ElementFill(const CMFCRibbonBaseElement& element)
{
    if (element.IsDisabled())
        return 0xFFFFFFFF;
    if (element.IsPressed() || element.IsDroppedDown() || element.IsChecked())
        return MixColor(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 50);
    if (element.IsHighlighted() || element.IsFocused())
        return MixColor(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 80);
    return 0xFFFFFFFF;
}

// Shared by buttons, caption buttons, gallery icons and status-bar panes. It fills and frames the
// element only when ElementFill gives a colour; otherwise whatever is already painted behind it
// stays visible. The text colour is answered in either case, and depends only on whether the
// element is disabled.
COLORREF FillElement(HDC dc, const CMFCRibbonBaseElement& element, const RECT& rect)
{
    const COLORREF fill = ElementFill(element);
    if (fill != 0xFFFFFFFF) {
        FillSolid(dc, rect, fill);
        FrameSolid(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
    }
    return GetSysColor(element.IsDisabled() ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

void DrawCentredText(HDC dc, const CString& text, const RECT& rect, COLORREF color)
{
    if (text.IsEmpty())
        return;
    // DrawTextW takes a rectangle it may change, so it gets a copy.
    RECT r = rect;
    SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, color);
    // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it is
    // instead of underlining the next letter, and text that is too wide ends in an ellipsis.
    DrawTextW(dc, text.GetString(), text.GetLength(), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The text colour is put back for the caller, but the background mode stays transparent.
    SetTextColor(dc, old);
}
} // namespace

// Draws nothing behind the tabs and only answers the text colour.
COLORREF CMFCVisualManager::OnDrawRibbonTabsFrame(HDC, CMFCRibbonBar*, const RECT&)
{
    return GetSysColor(COLOR_BTNTEXT);
}

void CMFCVisualManager::OnDrawRibbonApplicationButton(HDC dc, CMFCRibbonButton* button)
{
    const RECT rect = button->GetRect();
    // Only pressed and dropped-down change the fill; a merely highlighted button looks like a
    // normal one.
    FillSolid(dc, rect, GetSysColor(button->IsPressed() || button->IsDroppedDown() ? COLOR_HIGHLIGHT : COLOR_HOTLIGHT));
    DrawCentredText(dc, button->GetDescription(), rect, GetSysColor(COLOR_HIGHLIGHTTEXT));
}

void CMFCVisualManager::OnDrawRibbonCategory(HDC dc, CMFCRibbonCategory*, const RECT& rect)
{
    FillSolid(dc, rect, GetSysColor(COLOR_BTNFACE));
    FrameSolid(dc, rect, GetSysColor(COLOR_BTNSHADOW));
}

COLORREF CMFCVisualManager::OnDrawRibbonCategoryTab(HDC dc, CMFCRibbonTab* tab, BOOL active)
{
    // An inactive tab gets no fill or frame, so only its text sets it apart from the background.
    // The text colour is the same for both.
    if (active) {
        const RECT rect = tab->GetRect();
        FillSolid(dc, rect, GetSysColor(COLOR_BTNFACE));
        FrameSolid(dc, rect, GetSysColor(COLOR_BTNSHADOW));
    }
    return GetSysColor(COLOR_BTNTEXT);
}

void CMFCVisualManager::OnDrawRibbonCategoryScroll(HDC dc, const RECT& rect, BOOL left, BOOL rightToLeft)
{
    // In a right-to-left layout the arrow is mirrored. Left without right-to-left gives the left
    // arrow, left with right-to-left the right arrow, and right with right-to-left the left arrow
    // again. The two flags are compared as integers, so both must be exactly 0 or 1.
    CMenuImages::Draw(dc, left != rightToLeft ? CMenuImages::IdArrowLeft : CMenuImages::IdArrowRight, rect);
}

COLORREF CMFCVisualManager::OnDrawRibbonPanel(HDC dc, CMFCRibbonPanel* panel, RECT& rectPanel, const RECT&)
{
    // The main panel and a collapsed panel go without a frame; the latter is shown as a button,
    // which OnDrawRibbonDefaultPaneButton draws. rectPanel may be changed by an override, but is
    // left as it is here.
    if (!panel->IsMainPanel() && !panel->IsCollapsed())
        FrameSolid(dc, rectPanel, GetSysColor(COLOR_BTNSHADOW));
    return GetSysColor(COLOR_BTNTEXT);
}

void CMFCVisualManager::OnDrawRibbonPanelCaption(HDC dc, CMFCRibbonPanel* panel, const RECT& rectCaption)
{
    if (!panel->IsMainPanel())
        DrawCentredText(dc, panel->GetCaption(), rectCaption, GetSysColor(COLOR_GRAYTEXT));
}

void CMFCVisualManager::OnDrawRibbonDefaultPaneButton(HDC dc, CMFCRibbonButton* button)
{
    // Calls the virtual hook, so an override of OnFillRibbonButton also restyles the button of a
    // collapsed panel. The text colour it answers is dropped.
    OnFillRibbonButton(dc, button);
}

void CMFCVisualManager::OnDrawRibbonDefaultPaneButtonIndicator(HDC dc, CMFCRibbonButton*, const RECT& rect, BOOL,
                                                               BOOL)
{
    CMenuImages::Draw(dc, CMenuImages::IdArrowDown, rect);
}

COLORREF CMFCVisualManager::OnFillRibbonButton(HDC dc, CMFCRibbonButton* button)
{
    return FillElement(dc, *button, button->GetRect());
}

void CMFCVisualManager::OnFillRibbonEdit(HDC dc, const RECT& rect, BOOL, BOOL, BOOL disabled, COLORREF& text,
                                         COLORREF& selectionBackground, COLORREF& selectionText)
{
    // The same choice of colours as in GetRibbonEditBackgroundColor; the two must change together,
    // or the edit's fill will differ from the background colour reported for it.
    FillSolid(dc, rect, GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    text = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    selectionBackground = GetSysColor(COLOR_HIGHLIGHT);
    selectionText = GetSysColor(COLOR_HIGHLIGHTTEXT);
}

// Empty because FillElement, called from OnFillRibbonButton, already frames a button that has a
// fill. Drawing here as well would put a border around normal buttons too.
void CMFCVisualManager::OnDrawRibbonButtonBorder(HDC, CMFCRibbonButton*) {}

void CMFCVisualManager::OnDrawRibbonMenuCheckFrame(HDC dc, CMFCRibbonButton*, const RECT& rect)
{
    FrameSolid(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
}

// Uses FillElement directly rather than OnFillRibbonButton, so an override of that hook does not
// reach the main panel's buttons.
COLORREF CMFCVisualManager::OnFillRibbonMainPanelButton(HDC dc, CMFCRibbonButton* button)
{
    return FillElement(dc, *button, button->GetRect());
}

void CMFCVisualManager::OnDrawRibbonMainPanelButtonBorder(HDC, CMFCRibbonButton*) {}

void CMFCVisualManager::OnDrawRibbonCaption(HDC dc, CMFCRibbonBar*, const RECT& rectCaption, const RECT&)
{
    // Only the background is painted: no title is drawn, and the text rectangle goes unused.
    FillSolid(dc, rectCaption, GetSysColor(COLOR_ACTIVECAPTION));
}

int CMFCVisualManager::GetRibbonQuickAccessToolBarChevronOffset()
{
    return 0;
}

COLORREF CMFCVisualManager::GetRibbonQuickAccessToolBarTextColor(BOOL disabled)
{
    return GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

void CMFCVisualManager::OnDrawRibbonCaptionButton(HDC dc, CMFCRibbonCaptionButton* button)
{
    // The text colour that FillElement answers is not needed, as this hook returns nothing.
    FillElement(dc, *button, button->GetRect());
}

COLORREF CMFCVisualManager::OnDrawRibbonButtonsGroup(HDC, CMFCRibbonButtonsGroup*, const RECT&)
{
    return 0xFFFFFFFF;
}

void CMFCVisualManager::OnDrawDefaultRibbonImage(HDC dc, const RECT& rectImage, BOOL disabled, BOOL, BOOL)
{
    // A framed square stands in for a button that has no image of its own.
    RECT r = rectImage;
    // Negative amounts shrink the rectangle, by 2 pixels on each side: a 16 by 16 image area gives
    // a 12 by 12 square.
    InflateRect(&r, -2, -2);
    FrameSolid(dc, r, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

BOOL CMFCVisualManager::OnDrawRibbonButtonImage(HDC, CMFCRibbonButton*, const RECT&, BOOL)
{
    return FALSE;
}

void CMFCVisualManager::OnFillRibbonMenuFrame(HDC dc, const RECT& rect)
{
    FillSolid(dc, rect, GetSysColor(COLOR_MENU));
}

void CMFCVisualManager::OnDrawRibbonRecentFilesFrame(HDC dc, const RECT& rect)
{
    FillSolid(dc, rect, GetSysColor(COLOR_BTNFACE));
}

void CMFCVisualManager::OnDrawRibbonPaletteButton(HDC dc, CMFCRibbonGalleryIcon* icon)
{
    FillElement(dc, *icon, icon->GetRect());
}

void CMFCVisualManager::OnDrawRibbonPaletteBorder(HDC dc, const RECT& rectBorder)
{
    FrameSolid(dc, rectBorder, GetSysColor(COLOR_BTNSHADOW));
}

COLORREF CMFCVisualManager::OnDrawRibbonCategoryCaption(HDC dc, CMFCRibbonContextCaption* caption)
{
    // The colour comes from a virtual hook whose base version answers 0xFFFFFFFF, so here no
    // caption is filled. A manager that overrides only RibbonCategoryColorToRGB gets filled
    // captions without overriding this method.
    const COLORREF fill = RibbonCategoryColorToRGB(caption->GetColor());
    if (fill != 0xFFFFFFFF)
        FillSolid(dc, caption->GetRect(), fill);
    return GetSysColor(COLOR_CAPTIONTEXT);
}

COLORREF CMFCVisualManager::OnDrawRibbonStatusBarPane(HDC dc, CMFCRibbonStatusBarPane* pane)
{
    return FillElement(dc, *pane, pane->GetRect());
}

void CMFCVisualManager::OnDrawRibbonSliderZoomButton(HDC dc, CMFCRibbonBaseElement*, const RECT& rect, BOOL zoomIn,
                                                     BOOL, BOOL, BOOL disabled)
{
    // A minus or a plus sign in a framed square.
    const COLORREF color = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    FrameSolid(dc, rect, color);
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    // The arm is a third of the width, but at least 2 pixels so that the sign stays readable on a
    // small button. The cast gives std::max two arguments of the same type, as RECT holds LONG
    // values.
    const int arm = std::max(2, int(rect.right - rect.left) / 3);
    // The extra pixel on the right makes the stroke 2 * arm + 1 long, centred on cx. In a square
    // from 0 to 16, cx and cy are 8 and arm is 5, so the stroke covers x 3 to 14 in row 8. The
    // upright stroke of the plus covers y 3 to 14 in column 8.
    FillSolid(dc, RECT{cx - arm, cy, cx + arm + 1, cy + 1}, color);
    if (zoomIn)
        FillSolid(dc, RECT{cx, cy - arm, cx + 1, cy + arm + 1}, color);
}

void CMFCVisualManager::OnDrawRibbonSliderThumb(HDC dc, CMFCRibbonBaseElement*, const RECT& rect, BOOL, BOOL,
                                                BOOL disabled)
{
    FillSolid(dc, rect, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

void CMFCVisualManager::OnDrawRibbonProgressBar(HDC dc, CMFCRibbonBaseElement*, const RECT& rectProgress,
                                                const RECT& rectChunk, BOOL)
{
    // The inside of the frame is not cleared, so the part beyond the chunk shows the background.
    // The chunk is painted after the frame and covers it wherever they overlap; an infinite bar is
    // drawn the same way.
    FrameSolid(dc, rectProgress, GetSysColor(COLOR_BTNSHADOW));
    FillSolid(dc, rectChunk, GetSysColor(COLOR_HIGHLIGHT));
}

void CMFCVisualManager::OnFillRibbonQuickAccessToolBarPopup(HDC dc, CMFCRibbonPanelMenuBar*, const RECT& rect)
{
    FillSolid(dc, rect, GetSysColor(COLOR_MENU));
}

int CMFCVisualManager::GetRibbonPopupBorderSize(const CMFCRibbonPanelMenuBar*) const
{
    // A manager that sets m_nMenuBorderSize changes this answer without an override.
    return m_nMenuBorderSize;
}

BOOL CMFCVisualManager::IsLayeredRibbonKeyTip() const
{
    return FALSE;
}

void CMFCVisualManager::OnDrawRibbonKeyTip(HDC dc, CMFCRibbonBaseElement*, const RECT& rect, const CString& text)
{
    FillSolid(dc, rect, GetSysColor(COLOR_INFOBK));
    FrameSolid(dc, rect, GetSysColor(COLOR_INFOTEXT));
    // Keys are capitals and digits: their letters, not the whole line with its leading and descent, are
    // centred, so that a tip as low as its letters still shows them whole.
    TEXTMETRICW metrics{};
    // Measures the font selected into the device context, so the caller must have selected the
    // tip's font beforehand.
    GetTextMetricsW(dc, &metrics);
    const int letters = metrics.tmAscent - metrics.tmInternalLeading;
    // The added 1 puts an odd spare pixel above the letters. With ascent 13, internal leading 3
    // and height 16, letters is 10; in a tip from 0 to 14, lineTop is 5 / 2 - 3 = -1. The capitals
    // then start at -1 + 3 = 2 and end at 12, leaving 2 pixels above and below.
    const int lineTop = rect.top + (rect.bottom - rect.top - letters + 1) / 2 - metrics.tmInternalLeading;
    RECT line{rect.left, lineTop, rect.right, lineTop + metrics.tmHeight};
    SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    // The line may start above the tip or end below it, as the example shows, and DT_NOCLIP also
    // keeps keys wider than the tip from being cut. DT_TOP matters because the vertical position
    // has already been worked out.
    DrawTextW(dc, text.GetString(), text.GetLength(), &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    SetTextColor(dc, old);
}

void CMFCVisualManager::OnDrawRibbonCheckBoxOnList(HDC dc, CMFCRibbonBaseElement*, const RECT& rect, BOOL selected,
                                                   BOOL)
{
    DrawCheckBoxGlyph(dc, rect, selected, false);
}

void CMFCVisualManager::OnDrawCheckBoxEx(HDC dc, const RECT& rect, int state, BOOL, BOOL, BOOL enabled)
{
    // The box has only two looks here, so an indeterminate state of 2 is drawn like a checked one.
    DrawCheckBoxGlyph(dc, rect, state != 0, !enabled);
}

COLORREF CMFCVisualManager::GetRibbonCheckBoxTextColor(CMFCRibbonBaseElement* checkBox)
{
    // A null element is allowed and gets the normal colour. The same holds for
    // GetRibbonHyperlinkTextColor.
    return GetSysColor(checkBox && checkBox->IsDisabled() ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

COLORREF CMFCVisualManager::GetRibbonHyperlinkTextColor(CMFCRibbonBaseElement* link)
{
    return GetSysColor(link && link->IsDisabled() ? COLOR_GRAYTEXT : COLOR_HOTLIGHT);
}

COLORREF CMFCVisualManager::GetRibbonStatusBarTextColor()
{
    return GetSysColor(COLOR_BTNTEXT);
}

// Has to match the fill in OnFillRibbonEdit; highlighting changes neither of them.
COLORREF CMFCVisualManager::GetRibbonEditBackgroundColor(BOOL, BOOL, BOOL disabled)
{
    return GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW);
}
