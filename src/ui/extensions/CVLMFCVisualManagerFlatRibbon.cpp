// The flat visual manager's ribbon: caption and caption buttons, application button, tabs,
// categories, panels, buttons, edits, gallery icons, context captions, the quick-access tool bar
// and the ribbon status bar, in solid fills and 1-pixel frames from the palette. While the manager
// is not flat every hook is the framework's.
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include "draw/ColorContrast.h"

#include "controls/FlatPaint.h"
#include "draw/FrameControls.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCaptionButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonContextCaption.h"
#include "featurepack/CMFCRibbonEdit.h"
#include "featurepack/CMFCRibbonGalleryIcon.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonPanelMenuBar.h"
#include "featurepack/CMFCRibbonStatusBarPane.h"
#include "featurepack/CMenuImages.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/CCommandIcons.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/ColorThemeMode.h"

#include <algorithm>

namespace {
// Means "no colour" in this file's calls and return values. The palette has a marker of its own,
// kNoPaletteColor, and IsColor turns away both, so that neither reaches a fill.
constexpr COLORREF kNone = 0xFFFFFFFF;
constexpr UINT kContextHelpCommand = 0xF180;
constexpr COLORREF kWhiteContextTabText = RGB(253, 88, 0);

bool IsColor(COLORREF c)
{
    return c != kNone && c != kNoPaletteColor;
}

// A frame and, 1 pixel inside it (or over the whole rectangle), a fill; either may be none.
void FrameThenFill(HDC dc, const RECT& rect, COLORREF frame, COLORREF fill, bool fillInside = true)
{
    if (IsColor(frame))
        FrameSolid(dc, rect, frame);
    if (!IsColor(fill))
        return;
    // The fill is drawn after the frame. With fillInside, {0, 0, 10, 10} is framed and {1, 1, 9,
    // 9} filled; without it the fill covers the frame as well, which then shows only if the fill
    // is none. If there is no frame colour, the fill takes the whole rectangle.
    RECT inside = rect;
    if (fillInside && IsColor(frame))
        InflateRect(&inside, -1, -1);
    FillSolid(dc, inside, fill);
}

// Paints row y from left up to but not including right. A reversed or empty range draws nothing,
// and OnDrawRibbonCategory relies on that when its clamped tab span has no width.
void HorizontalLine(HDC dc, int left, int right, int y, COLORREF color)
{
    if (right > left)
        FillSolid(dc, RECT{left, y, right, y + 1}, color);
}

void VerticalLine(HDC dc, int x, int top, int bottom, COLORREF color)
{
    if (bottom > top)
        FillSolid(dc, RECT{x, top, x + 1, bottom}, color);
}

// Keyboard focus counts like the pointer here, so the hot look of buttons, edits and caption
// buttons also follows the keyboard.
bool IsHot(const CMFCRibbonBaseElement& e)
{
    return e.IsHighlighted() || e.IsFocused();
}

bool LowColorScreen()
{
    return GetDeviceColorCount(FALSE) <= 256;
}
} // namespace

COLORREF CVLMFCVisualManagerFlat::OnDrawRibbonTabsFrame(HDC dc, CMFCRibbonBar* ribbon, const RECT& rectTabs)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonTabsFrame(dc, ribbon, rectTabs);
    // Nothing is painted for the tab row itself; the result is the colour for its text.
    return m_clrTabText;
}

void CVLMFCVisualManagerFlat::OnDrawRibbonApplicationButton(HDC dc, CMFCRibbonButton* button)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonApplicationButton(dc, button);
    const bool down = button->IsPressed() || button->IsDroppedDown();
    const bool hot = IsHot(*button);
    const RECT rect = button->GetRect();
    // Down wins over hot for the fill, whereas the label below has a single colour for both
    // states.
    FillSolid(dc, rect, down ? m_clrAppButtonPressed : hot ? m_clrAppButtonHot : m_clrAppButton);
    const CString& label = button->GetDescription();
    // The label is the button's description; without one the plain fill is the whole picture.
    if (label.IsEmpty())
        return;
    RECT text = rect;
    SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, down || hot ? m_clrAppButtonTextHot : m_clrAppButtonText);
    DrawTextW(dc, label.GetString(), label.GetLength(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, old);
}

void CVLMFCVisualManagerFlat::OnDrawRibbonCategory(HDC dc, CMFCRibbonCategory* category, const RECT& rect)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonCategory(dc, category, rect);
    // The top line opens under the active tab so that the tab and its category read as one surface.
    HorizontalLine(dc, rect.left, rect.right, rect.top, m_clrBorder);
    // The span keeps clear of the tab's two side lines: for a tab from 40 to 100 it covers 41 to
    // 98, while OnDrawRibbonCategoryTab draws the sides at columns 40 and 99. The max and min hold
    // it within the category if the tab sticks out.
    if (category->HasVisibleTab()) {
        const RECT tab = category->GetTab().GetRect();
        HorizontalLine(dc, std::max(rect.left, tab.left + 1), std::min(rect.right, tab.right - 1), rect.top,
                       m_clrCategoryBackground);
    }
    HorizontalLine(dc, rect.left, rect.right, rect.bottom - 1, m_clrBorder);
    // The inside is filled between the two border rows; a category of 2 rows or fewer is all
    // border.
    if (rect.bottom - rect.top > 2)
        FillSolid(dc, RECT{rect.left, rect.top + 1, rect.right, rect.bottom - 1}, m_clrCategoryBackground);
}

// Draws the tab's outline and returns the colour for its text; the text itself is not drawn here.
// The outline and the category's top line must agree on the borders, since the active tab opens
// into the category below it.
COLORREF CVLMFCVisualManagerFlat::OnDrawRibbonCategoryTab(HDC dc, CMFCRibbonTab* tab, BOOL active)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonCategoryTab(dc, tab, active);
    CMFCRibbonCategory* category = tab->GetParentCategory();
    // A tab without a category asks for its ribbon directly. If no ribbon is found, the tab is
    // treated as on a ribbon that is not minimized.
    CMFCRibbonBar* ribbon = category ? category->GetParentRibbonBar() : tab->GetParentRibbonBar();
    const bool minimized = ribbon && ribbon->IsMinimized();
    const bool poppedUp = tab->IsDroppedDown();
    // On a minimized ribbon the active tab looks selected only while its category is popped up,
    // because otherwise no category is on show for it to join.
    const bool selected = active && (!minimized || poppedUp);
    const bool hot = !selected && !poppedUp && (tab->IsHighlighted() || (minimized && tab->IsFocused()));

    RECT rect = tab->GetRect();
    // The tab is drawn one row beyond its own rectangle: a selected tab carries its fill into that
    // row, and the others close it with a border line.
    rect.bottom += 1;
    // Holds when the ribbon is not minimized or this tab is popped up. A closed tab on a minimized
    // ribbon gets no lines or fill, just its text colour.
    if (!(minimized && !poppedUp)) {
        if (selected) {
            HorizontalLine(dc, rect.left, rect.right - 1, rect.top, m_clrBorder);
            VerticalLine(dc, rect.left, rect.top, rect.bottom, m_clrBorder);
            VerticalLine(dc, rect.right - 1, rect.top, rect.bottom, m_clrBorder);
            // The fill starts inside the top and side lines but runs to the bottom edge, so no
            // line separates the tab from its category.
            FillSolid(dc, RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom}, m_clrActiveTab);
        } else if (hot) {
            // The hot outline is one pixel narrower on each side and ends in a bottom line, so a
            // hot tab stays cut off from the category, unlike a selected one.
            const RECT r{rect.left + 1, rect.top, rect.right - 1, rect.bottom};
            HorizontalLine(dc, r.left, r.right, r.top, m_clrBorderLight);
            VerticalLine(dc, r.left, r.top, r.bottom, m_clrBorderLight);
            VerticalLine(dc, r.right - 1, r.top, r.bottom, m_clrBorderLight);
            HorizontalLine(dc, r.left, r.right, r.bottom - 1, m_clrBorder);
        } else {
            HorizontalLine(dc, rect.left, rect.right, rect.bottom - 1, m_clrBorder);
        }
    }
    if (category && category->IsContext() && GetColorThemeMode() == kColorThemeWhite && !IsHighContrastColors())
        return selected ? kWhiteContextTabText : m_clrTabText;
    // The ordinary case, which high contrast and the themes other than white also use for context
    // tabs.
    return selected ? m_clrTabTextActive : m_clrTabText;
}

void CVLMFCVisualManagerFlat::OnDrawRibbonCategoryScroll(HDC dc, const RECT& rect, BOOL left, BOOL rightToLeft)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonCategoryScroll(dc, rect, left, rightToLeft);
    // In a right-to-left layout the arrows swap: left with rightToLeft gives the right arrow, and
    // neither of them gives the right arrow too. The two flags are compared as integers, so both
    // have to be 0 or 1.
    CMenuImages::Draw(dc, left != rightToLeft ? CMenuImages::IdArrowLeft : CMenuImages::IdArrowRight, rect);
}

COLORREF CVLMFCVisualManagerFlat::OnDrawRibbonPanel(HDC dc, CMFCRibbonPanel* panel, RECT& rectPanel,
                                                    const RECT& rectCaption)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonPanel(dc, panel, rectPanel, rectCaption);
    if (panel->IsMainPanel()) {
        // The rectangle is passed by reference, so the caller goes on with the enlarged one.
        // Nothing is drawn for the main panel here.
        InflateRect(&rectPanel, m_nMenuBorderSize, m_nMenuBorderSize);
        return m_clrPanelText;
    }
    COLORREF text = panel->IsHighlighted() ? m_clrPanelTextHighlighted : m_clrPanelText;
    const CMFCRibbonCategory* category = panel->GetParentCategory();
    // Panels of a context category have their own text colours, but once shown from a menu they
    // use the ordinary ones again.
    if (category && category->IsContext() && !panel->IsShownFromMenu())
        text = panel->IsHighlighted() ? m_clrContextPanelTextHighlighted : m_clrContextPanelText;
    // The separator at the right edge stops 2 pixels short at both ends: in a panel from 0 to 80
    // it runs over rows 2 to 77. A panel of 4 rows or fewer gets none, as VerticalLine skips an
    // empty span.
    if (!panel->IsCollapsed())
        VerticalLine(dc, rectPanel.right - 1, rectPanel.top + 2, rectPanel.bottom - 2, m_clrBorder);
    return text;
}

void CVLMFCVisualManagerFlat::OnDrawRibbonPanelCaption(HDC dc, CMFCRibbonPanel* panel, const RECT& rectCaption)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonPanelCaption(dc, panel, rectCaption);
    const CString& caption = panel->GetCaption();
    if (panel->IsMainPanel() || caption.IsEmpty())
        return;
    RECT rect = rectCaption;
    // This inset rectangle serves the ordinary caption; a panel with its own caption rectangle
    // replaces it entirely and is moved up and left by one pixel.
    InflateRect(&rect, -1, -1);
    if (panel->UsesOwnCaptionRect()) {
        rect = panel->GetOwnCaptionRect();
        OffsetRect(&rect, -1, -1);
    } else {
        // An even width loses its last column, so 80 becomes 79 and the caption is centred in an
        // odd number of pixels.
        if ((rect.right - rect.left) % 2 == 0)
            rect.right -= 1;
        OffsetRect(&rect, 0, -1);
    }
    SetBkMode(dc, TRANSPARENT);
    const COLORREF old =
        SetTextColor(dc, panel->IsHighlighted() ? m_clrPanelCaptionTextHighlighted : m_clrPanelCaptionText);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter, and a
    // caption that is too long ends in an ellipsis.
    DrawTextW(dc, caption.GetString(), caption.GetLength(), &rect,
              DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, old);
}

void CVLMFCVisualManagerFlat::OnDrawRibbonDefaultPaneButton(HDC dc, CMFCRibbonButton* button)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonDefaultPaneButton(dc, button);
    // The state fill has to come first, since it may cover the button's whole rectangle and would
    // wipe the frame drawn below. The text colour it returns is not needed here.
    OnFillRibbonButton(dc, button);
    if (button->IsQATMode())
        return;
    // The frame around the panel's large image, which stands for the whole collapsed panel.
    const RECT rect = button->GetRect();
    const CSize image = button->GetImageSize();
    // Centres a frame with 7 pixels on either side of the picture. A button from 100 to 160 with
    // its top at 10 and a 32 x 32 image gives left = 130 - 16 - 7 = 107 and the frame {107, 13,
    // 153, 60}.
    const int left = (rect.left + rect.right) / 2 - image.cx / 2 - 7;
    FrameSolid(dc, RECT{left, rect.top + 3, left + image.cx + 14, rect.top + image.cy + 18}, m_clrHighlight);
}

// Paints a button's background for its state and returns its text colour, or kNone for an edit,
// whose colours come from OnFillRibbonEdit. The flags are settled first, then edits,
// collapsed-panel buttons, plain buttons and split buttons are handled in that order. A new kind
// of button has to be placed before the plain case, which returns for whatever has no separate
// menu part.
COLORREF CVLMFCVisualManagerFlat::OnFillRibbonButton(HDC dc, CMFCRibbonButton* button)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnFillRibbonButton(dc, button);
    const bool menu = button->IsMenuMode();
    const bool droppedOutsideMenu = button->IsDroppedDown() && !menu;
    // An open drop-down outside a menu is shown as checked and switches off pressed and hot below,
    // so the button keeps one steady look while its menu is open.
    bool checked = button->IsChecked() || droppedOutsideMenu;
    const bool pressed = button->IsPressed() && !menu && !droppedOutsideMenu;
    const bool hot = IsHot(*button) && !droppedOutsideMenu;
    const bool disabled = button->IsDisabled();

    // Only the field itself is filled, not the label beside it. Pressed does not matter for edits;
    // OnDrawRibbonButtonBorder later frames the same rectangle.
    if (auto* edit = dynamic_cast<CMFCRibbonEdit*>(button)) {
        const COLORREF fill = disabled ? m_clrEditBackgroundDisabled
                              : checked || hot ? m_clrEditBackgroundHighlighted
                                               : m_clrEditBackground;
        FillSolid(dc, edit->GetEditRect(), fill);
        return kNone;
    }
    // An item whose check has no fill of its own in a menu must not look checked: since menu is
    // true here, the right side is false and the flag is cleared.
    if (checked && menu && !button->IsCheckShownInMenu())
        checked = button->IsDroppedDown() && !menu;

    if (button->IsDefaultPanelButton() && !button->IsQATMode()) {
        // Pressed needs the pointer still on the button, so dragging off it takes the pressed fill
        // away. Frame and fill share one colour, which gives a solid block without an edge.
        const COLORREF color = (pressed && hot) || checked ? m_clrPanelButtonPressed
                               : hot                       ? m_clrPanelButtonHot
                                                           : kNone;
        if (IsColor(color))
            FrameThenFill(dc, button->GetRect(), color, color);
        return m_clrPanelText;
    }

    const COLORREF text = disabled ? m_clrBarTextDisabled : hot || checked ? m_clrBarTextHighlighted : m_clrBarText;
    // An enabled button at rest needs no paint, nor does a disabled one without focus or check.
    // Both still get their text colour from the line above.
    if ((disabled && !button->IsFocused() && !checked) || (!disabled && !pressed && !checked && !hot))
        return text;

    if (!button->HasSeparateMenuPart()) {
        // The first match below decides. Disabled states that match are outlined without a fill;
        // an enabled checked, pressed or hot button is filled. A button that is both hot and
        // checked skips the plain checked case and gets the highlight fill with a border, unless
        // it is pressed.
        COLORREF frame = kNone, fill = kNone;
        if (disabled && button->IsFocused() && hot)
            frame = checked ? m_clrChecked : m_clrCheckedDisabledBorder;
        else if (disabled && !button->IsFocused() && checked)
            frame = m_clrCheckedDisabledBorder;
        else if (!hot && checked)
            frame = fill = m_clrChecked;
        else if (pressed)
            frame = fill = m_clrPressed;
        else if (hot && (checked || menu || m_nInterfaceStyle != 1)) {
            // Interface style 1 drops this separate border for an ordinary hot button, whose frame
            // and fill are then both m_clrHighlight; menu items and checked buttons keep it in
            // each style.
            frame = m_clrHighlightBorder;
            fill = m_clrHighlight;
        } else if (hot)
            frame = fill = m_clrHighlight;
        FrameThenFill(dc, button->GetRect(), frame, fill);
        return text;
    }

    // A split button: the command and its menu, each framed and filled on its own.
    if (disabled)
        return text;
    const bool commandHot = button->IsCommandAreaHighlighted(), menuHot = button->IsMenuAreaHighlighted();
    // With neither half hot and no check, a split button stays unpainted; a check or an open menu
    // is enough to draw both halves.
    if (!commandHot && !menuHot && !checked)
        return text;
    // In a menu or when checked the halves get the darker role of the highlight border, otherwise
    // the highlight colour, so the half without the pointer is merely outlined.
    const COLORREF partFrame = checked || menu ? m_clrHighlightBorder : m_clrHighlight;
    COLORREF commandFrame = partFrame, menuFrame = partFrame;
    if (button->IsPressed() && commandHot)
        commandFrame = m_clrHighlightBorder;
    // Both halves start with the checked fill or none. An open menu presses both; a press on the
    // command presses that half alone and leaves the menu half as it started; without a press the
    // half under the pointer is highlighted.
    COLORREF commandFill = checked ? m_clrChecked : kNone, menuFill = commandFill;
    if (droppedOutsideMenu) {
        commandFill = menuFill = m_clrPressed;
    } else if (button->IsPressed() && commandHot) {
        commandFill = m_clrPressed;
    } else if (!button->IsPressed()) {
        if (commandHot)
            commandFill = m_clrHighlight;
        if (menuHot)
            menuFill = m_clrHighlight;
    }
    RECT command = button->GetCommandRect(), menuPart = button->GetMenuRect();
    // Passing menu as the last argument keeps the frame visible inside menus. On the ribbon the
    // fill runs over the frame, so a filled command has no edge of its own and only an unfilled
    // one shows its outline.
    FrameThenFill(dc, command, commandFrame, commandFill, menu);
    // The menu part's frame reaches one pixel into the command's, so that the two share an edge.
    RECT menuFrameRect = menuPart;
    // With the command at {0, 0, 30, 22} and the menu at {30, 0, 42, 22}, the menu's frame starts
    // at column 29, the command's last one. Stacked parts share a row in the same way.
    if (button->ArePartsStacked())
        menuFrameRect.top -= 1;
    else
        menuFrameRect.left -= 1;
    if (IsColor(menuFrame))
        FrameSolid(dc, menuFrameRect, menuFrame);
    if (IsColor(menuFill)) {
        // The fill starts from the menu part itself, not from the widened frame. On the ribbon it
        // therefore covers the frame except for the shared column or row, which remains as the
        // divider between the halves.
        RECT inside = menuPart;
        if (menu)
            InflateRect(&inside, -1, -1);
        FillSolid(dc, inside, menuFill);
    }
    // Stacked parts have the label in the lower, menu half, so the text has to follow that half's
    // highlight; side by side it belongs to the command.
    const bool textInMenuPart = button->ArePartsStacked();
    const bool textPartHot = textInMenuPart ? menuHot : commandHot;
    return checked || textPartHot ? m_clrBarTextHighlighted : m_clrBarText;
}

void CVLMFCVisualManagerFlat::OnFillRibbonEdit(HDC dc, const RECT& rect, BOOL highlighted, BOOL paneHighlighted,
                                               BOOL disabled, COLORREF& text, COLORREF& selectionBackground,
                                               COLORREF& selectionText)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnFillRibbonEdit(dc, rect, highlighted, paneHighlighted, disabled, text,
                                                   selectionBackground, selectionText);
    // Uses the same choice as GetRibbonEditBackgroundColor, so the field and anything else that
    // asks for its colour agree. All three colour arguments are set on this path, and the caller
    // need not prepare them.
    FillSolid(dc, rect, GetRibbonEditBackgroundColor(highlighted, paneHighlighted, disabled));
    text = disabled ? GetSysColor(COLOR_GRAYTEXT) : m_clrMenuText;
    selectionText = m_clrMenuText;
    selectionBackground = m_clrEditSelection;
}

void CVLMFCVisualManagerFlat::OnDrawRibbonButtonBorder(HDC dc, CMFCRibbonButton* button)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonButtonBorder(dc, button);
    auto* edit = dynamic_cast<CMFCRibbonEdit*>(button);
    if (!edit)
        return;
    // Disabled outranks an open list, and an open list outranks hot. The frame lies on the edge
    // pixels of the rectangle OnFillRibbonButton fills, so it has to be drawn after that fill.
    const COLORREF frame = edit->IsDisabled()        ? m_clrEditBorderDisabled
                           : edit->IsDroppedDown()   ? m_clrEditBorderDropped
                           : IsHot(*edit)            ? m_clrEditBorderHighlighted
                                                     : m_clrEditBorder;
    FrameSolid(dc, edit->GetEditRect(), frame);
}

void CVLMFCVisualManagerFlat::OnDrawRibbonMenuCheckFrame(HDC dc, CMFCRibbonButton* button, const RECT& rect)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonMenuCheckFrame(dc, button, rect);
    // The application menu's items are not in menu mode but show their check in this box too.
    if (button->IsMenuMode() || !button->IsCheckShownInMenu())
        FillSolid(dc, rect, m_clrChecked);
}

COLORREF CVLMFCVisualManagerFlat::OnFillRibbonMainPanelButton(HDC dc, CMFCRibbonButton* button)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnFillRibbonMainPanelButton(dc, button);
    // No background is painted for these items while flat; the result is the text colour, with
    // disabled ahead of highlighted.
    if (button->IsDisabled())
        return m_clrMenuTextDisabled;
    return button->IsHighlighted() ? m_clrMenuTextHighlighted : m_clrMenuText;
}

void CVLMFCVisualManagerFlat::OnDrawRibbonMainPanelButtonBorder(HDC dc, CMFCRibbonButton* button)
{
    // The flat look gives main panel items no border, so this hook draws nothing then.
    if (!m_bFlatActive)
        CMFCVisualManager::OnDrawRibbonMainPanelButtonBorder(dc, button);
}

void CVLMFCVisualManagerFlat::OnDrawRibbonCaption(HDC dc, CMFCRibbonBar* ribbon, const RECT& rectCaption,
                                                  const RECT& rectText)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonCaption(dc, ribbon, rectCaption, rectText);
    // The parent frame may be missing: the icon, the title, the layout and the maximized state are
    // each asked for only if there is one.
    HWND frame = ribbon->GetParentFrame();
    const BOOL active = GetFrameActiveState(frame);
    const BOOL rightToLeft = frame && (GetWindowLongPtrW(frame, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    if (!ribbon->IsTransparentCaption()) {
        // The band grows by the sizing frame's thickness less one pixel at the top and both sides.
        // With thicknesses of 4, {0, 0, 800, 30} becomes {-3, -3, 803, 30}; the bottom stays where
        // the ribbon continues.
        RECT band = rectCaption;
        band.top -= GetSystemMetrics(SM_CXFRAME) - 1;
        band.left -= GetSystemMetrics(SM_CYFRAME) - 1;
        band.right += GetSystemMetrics(SM_CYFRAME) - 1;
        // Themes on this platform have no caption part: both ways end in the caption colours.
        if (IsCaptionThemed())
            FillSolid(dc, band, m_clrBarBackground);
        else if (!m_hThemeWindow || FAILED(DrawThemeBackground(m_hThemeWindow, dc, 1, active ? 1 : 2, &band, nullptr))) {
            TRIVERTEX v[2] = {};
            const COLORREF from = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
            const COLORREF to = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            v[0] = {band.left, band.top, WORD(GetRValue(from) << 8), WORD(GetGValue(from) << 8),
                    WORD(GetBValue(from) << 8), 0};
            v[1] = {band.right, band.bottom, WORD(GetRValue(to) << 8), WORD(GetGValue(to) << 8),
                    WORD(GetBValue(to) << 8), 0};
            GRADIENT_RECT mesh{0, 1};
            GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
        }
    }
    // The title's left edge only ever moves right from here: first past a quick-access tool bar in
    // the caption, then past the window icon, whichever reaches further.
    RECT text = rectText;
    if (ribbon->IsQuickAccessToolbarInCaption())
        text.left = std::max<LONG>(text.left, ribbon->GetQuickAccessToolbarRight());
    if ((ribbon->GetHideFlags() & AFX_RIBBONBAR_HIDE_ALL) || ribbon->IsWindows7Look()) {
        const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
        const int height = rectCaption.bottom - rectCaption.top;
        // Centres the icon in the caption: 16 pixels in a height of 30 start 7 below the top. An
        // icon as tall as the caption or taller starts at the top, so the offset cannot turn
        // negative.
        const int top = cy >= height ? rectCaption.top : rectCaption.top + (height - cy) / 2;
        if (frame) {
            // The handle still belongs to the window that answers WM_GETICON, so it is not
            // destroyed here. A window without a small icon may return null, and nothing is drawn
            // then.
            auto icon = reinterpret_cast<HICON>(SendMessageW(frame, WM_GETICON, ICON_SMALL, 0));
            if (icon)
                DrawIconEx(dc, rectCaption.left + 2, top, icon, cx, cy, 0, nullptr, DI_NORMAL);
        }
        // Room is kept even if no icon was drawn: 2 pixels before it and 4 after, so a 16-pixel
        // icon puts the title at least 22 pixels from the left.
        text.left = std::max<LONG>(text.left, rectCaption.left + cx + 6);
    }
    // Starts out empty, so a missing frame leads to an empty title, for which DrawCaptionText
    // draws nothing. Titles are cut after 255 characters, as the last place holds the terminator.
    WCHAR title[256] = {};
    if (frame)
        GetWindowTextW(frame, title, 256);
    // The font has to be selected before DrawCaptionText, which measures the title with whatever
    // font the DC holds. The stock font steps in if the caption font was not created.
    HGDIOBJ oldFont = SelectObject(dc, m_fontCaption.GetSafeHandle() ? m_fontCaption.GetSafeHandle()
                                                                      : GetStockObject(DEFAULT_GUI_FONT));
    const int glow = frame && IsZoomed(frame) ? 0 : 10;
    DrawCaptionText(dc, text, CString(title), active, rightToLeft, ribbon->IsTransparentCaption(), glow,
                    GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    SelectObject(dc, oldFont);
}

int CVLMFCVisualManagerFlat::GetRibbonQuickAccessToolBarChevronOffset()
{
    if (!m_bFlatActive)
        return CMFCVisualManager::GetRibbonQuickAccessToolBarChevronOffset();
    return 13;
}

COLORREF CVLMFCVisualManagerFlat::GetRibbonQuickAccessToolBarTextColor(BOOL disabled)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::GetRibbonQuickAccessToolBarTextColor(disabled);
    return disabled ? m_clrTabTextDisabled : m_clrTabText;
}

void CVLMFCVisualManagerFlat::OnDrawRibbonCaptionButton(HDC dc, CMFCRibbonCaptionButton* button)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonCaptionButton(dc, button);
    const bool hot = IsHot(*button);
    // The codes are 0 for rest, 1 for pressed and 2 for hot, and DrawCaptionButton expects the
    // same ones. A pressed button that the pointer has left goes back to 0, which shows that
    // letting go there will not trigger it.
    const int state = button->IsPressed() && hot ? 1 : hot ? 2 : 0;
    CMFCRibbonBar* ribbon = button->GetParentRibbonBar();
    // The buttons of an MDI child count as active whatever the frame's state, and so does a button
    // without a ribbon. The same flag also selects the small pictures in the next call.
    const BOOL active = button->IsMDIChildButton() ? TRUE : ribbon ? GetFrameActiveState(ribbon->GetParentFrame()) : TRUE;
    DrawCaptionButton(dc, button->GetRect(), button->GetID(), state, button->IsMDIChildButton(), active);
}

COLORREF CVLMFCVisualManagerFlat::OnDrawRibbonButtonsGroup(HDC dc, CMFCRibbonButtonsGroup* group,
                                                          const RECT& rectGroup)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonButtonsGroup(dc, group, rectGroup);
    if (!group->IsQuickAccessToolBar())
        return kNone;
    CMFCRibbonBar* ribbon = group->GetParentRibbonBar();
    const bool inCaption = ribbon && ribbon->IsQuickAccessToolbarInCaption();
    const bool hidden = ribbon && (ribbon->GetHideFlags() & AFX_RIBBONBAR_HIDE_ALL);
    // Below the ribbon the tool bar needs a background of its own. In the caption, or with the
    // ribbon hidden, the caption's fill stays visible behind it, except under high contrast, where
    // the window colour is laid down.
    if (!inCaption && !hidden)
        FillSolid(dc, rectGroup, m_clrBarBackground);
    else if (IsHighContrastColors())
        FillSolid(dc, rectGroup, GetSysColor(COLOR_WINDOW));
    return kNone;
}

void CVLMFCVisualManagerFlat::OnFillRibbonMenuFrame(HDC dc, const RECT& rect)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnFillRibbonMenuFrame(dc, rect);
    FillRect(dc, &rect, static_cast<HBRUSH>(m_brMenuBackground.GetSafeHandle()));
}

void CVLMFCVisualManagerFlat::OnDrawRibbonRecentFilesFrame(HDC dc, const RECT& rect)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonRecentFilesFrame(dc, rect);
    RECT r = rect;
    // The area is carried 2 pixels further down, and the separator line below uses the enlarged
    // height, so both end together.
    r.bottom += 2;
    FillRect(dc, &r, static_cast<HBRUSH>(m_brMenuLabel.GetSafeHandle()));
    // A strip 2 pixels wide along the left edge that holds the separator between this list and
    // what lies to its left.
    const RECT line{r.left, r.top, r.left + 2, r.bottom};
    DrawSeparatorLine(dc, line, static_cast<HPEN>(m_penMenuSeparator.GetSafeHandle()), FALSE);
}

void CVLMFCVisualManagerFlat::OnDrawRibbonPaletteButton(HDC dc, CMFCRibbonGalleryIcon* icon)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonPaletteButton(dc, icon);
    RECT rect = icon->GetRect();
    // The first and last icon reach one pixel beyond their own rectangle; an icon that is both
    // grows on either side.
    if (icon->IsFirst())
        rect.left -= 1;
    if (icon->IsLast())
        rect.right += 1;
    // A disabled icon is reduced to a line one pixel wide at its left edge, taken after the
    // widening above, so for a first icon it lies one pixel outside its rectangle.
    if (icon->IsDisabled()) {
        rect.right = rect.left + 1;
        FillSolid(dc, rect, m_clrBorder);
    } else if (icon->IsPressed()) {
        FrameThenFill(dc, rect, m_clrHighlightBorder, m_clrPressed);
    } else if (icon->IsHighlighted()) {
        FrameThenFill(dc, rect, m_clrHighlightBorder, m_clrHighlight);
    } else {
        FrameSolid(dc, rect, m_clrBorder);
    }
}

void CVLMFCVisualManagerFlat::OnDrawRibbonPaletteBorder(HDC dc, const RECT& rectBorder)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonPaletteBorder(dc, rectBorder);
    FrameSolid(dc, rectBorder, m_clrBorder);
}

// Only category colour 2 has a strip in the flat look; for the others kNone makes
// OnDrawRibbonCategoryCaption leave it out. GetContextTextColor tests the same conditions, so
// strip and text have to be changed together.
COLORREF CVLMFCVisualManagerFlat::GetContextTabColor(int categoryColor) const
{
    if (categoryColor != 2)
        return kNone;
    // High contrast and screens of 256 colours or fewer get a fixed orange in place of the
    // palette's shade.
    if (IsHighContrastColors() || LowColorScreen())
        return RGB(255, 128, 0);
    return m_clrContextTab;
}

COLORREF CVLMFCVisualManagerFlat::GetContextTextColor(int categoryColor) const
{
    if (categoryColor != 2)
        return kNone;
    if (IsHighContrastColors() || LowColorScreen())
        return GetSysColor(COLOR_CAPTIONTEXT);
    return m_clrContextText;
}

COLORREF CVLMFCVisualManagerFlat::OnDrawRibbonCategoryCaption(HDC dc, CMFCRibbonContextCaption* caption)
{
    // Colour 0 goes to the framework even while the look is flat, so the code below can count on a
    // coloured category.
    if (!m_bFlatActive || caption->GetColor() == 0)
        return CMFCVisualManager::OnDrawRibbonCategoryCaption(dc, caption);
    const RECT rect = caption->GetRect();
    const COLORREF strip = GetContextTabColor(caption->GetColor());
    const COLORREF fill = RibbonCategoryColorToRGB(caption->GetColor());
    // The strip takes the top 5 rows, cut at the bottom of a lower caption. For rows 0 to 24 it
    // covers 0 to 4 and the fill below covers 5 to 22, leaving the last row as it is.
    if (IsColor(strip))
        FillSolid(dc, RECT{rect.left, rect.top, rect.right, std::min<LONG>(rect.top + 5, rect.bottom)}, strip);
    if (IsColor(fill) && rect.bottom - 1 > rect.top + 5)
        FillSolid(dc, RECT{rect.left, rect.top + 5, rect.right, rect.bottom - 1}, fill);
    return GetContextTextColor(caption->GetColor());
}

COLORREF CVLMFCVisualManagerFlat::OnDrawRibbonStatusBarPane(HDC dc, CMFCRibbonStatusBarPane* pane)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawRibbonStatusBarPane(dc, pane);
    RECT rect = pane->GetRect();
    InflateRect(&rect, -1, -1);
    // The first match decides: pressed under the pointer, then hot, then checked. A pane pressed
    // with the pointer elsewhere looks checked or plain, and one with no state is left on the
    // bar's own background. In interface style 1 an unchecked hot pane has no visible edge,
    // because its frame takes the fill's colour.
    if (pane->IsPressed() && pane->IsHighlighted())
        FrameThenFill(dc, rect, m_clrPressed, m_clrPressed);
    else if (pane->IsHighlighted())
        FrameThenFill(dc, rect, m_nInterfaceStyle == 1 && !pane->IsChecked() ? m_clrHighlight : m_clrHighlightBorder,
                      m_clrHighlight);
    else if (pane->IsChecked())
        FrameThenFill(dc, rect, m_clrChecked, m_clrChecked);
    // Disabled is settled before the hot text colour, so a disabled pane under the pointer still
    // reads as disabled; extended panes have a colour of their own for it.
    if (pane->IsDisabled())
        return pane->IsExtended() ? m_clrStatusTextExtended : m_clrStatusTextDisabled;
    return pane->IsHighlighted() ? m_clrButtonTextHot : m_clrStatusText;
}

void CVLMFCVisualManagerFlat::OnDrawRibbonSliderZoomButton(HDC dc, CMFCRibbonBaseElement* slider, const RECT& rect,
                                                           BOOL zoomIn, BOOL highlighted, BOOL pressed, BOOL disabled)
{
    // While flat, this hook and those for the slider thumb, the progress bar and the list check
    // box paint nothing; each passes its arguments on to the framework otherwise.
    if (!m_bFlatActive)
        CMFCVisualManager::OnDrawRibbonSliderZoomButton(dc, slider, rect, zoomIn, highlighted, pressed, disabled);
}

void CVLMFCVisualManagerFlat::OnDrawRibbonSliderThumb(HDC dc, CMFCRibbonBaseElement* slider, const RECT& rect,
                                                      BOOL highlighted, BOOL pressed, BOOL disabled)
{
    if (!m_bFlatActive)
        CMFCVisualManager::OnDrawRibbonSliderThumb(dc, slider, rect, highlighted, pressed, disabled);
}

void CVLMFCVisualManagerFlat::OnDrawRibbonProgressBar(HDC dc, CMFCRibbonBaseElement* progress,
                                                      const RECT& rectProgress, const RECT& rectChunk, BOOL infinite)
{
    if (!m_bFlatActive)
        CMFCVisualManager::OnDrawRibbonProgressBar(dc, progress, rectProgress, rectChunk, infinite);
}

void CVLMFCVisualManagerFlat::OnFillRibbonQuickAccessToolBarPopup(HDC dc, CMFCRibbonPanelMenuBar* menuBar,
                                                                  const RECT& rect)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnFillRibbonQuickAccessToolBarPopup(dc, menuBar, rect);
    FillSolid(dc, rect, m_clrQatPopupBackground);
}

int CVLMFCVisualManagerFlat::GetRibbonPopupBorderSize(const CMFCRibbonPanelMenuBar* menuBar) const
{
    // The panel menus this manager draws itself have no border of their own.
    if (m_bFlatActive && menuBar && !menuBar->IsGallery() && !menuBar->IsPalette() && !menuBar->IsQuickAccessMenu() &&
        (menuBar->IsCategoryPopup() || menuBar->HasParentPanel()))
        return 0;
    // Galleries, palettes and the quick-access menu keep the framework's border, as does a call
    // without a menu bar, since the null test above comes before the first use of the pointer.
    return CMFCVisualManager::GetRibbonPopupBorderSize(menuBar);
}

BOOL CVLMFCVisualManagerFlat::IsLayeredRibbonKeyTip() const
{
    return m_bFlatActive;
}

void CVLMFCVisualManagerFlat::OnDrawRibbonCheckBoxOnList(HDC dc, CMFCRibbonBaseElement* checkBox, const RECT& rect,
                                                         BOOL selected, BOOL highlighted)
{
    if (!m_bFlatActive)
        CMFCVisualManager::OnDrawRibbonCheckBoxOnList(dc, checkBox, rect, selected, highlighted);
}

COLORREF CVLMFCVisualManagerFlat::GetRibbonStatusBarTextColor()
{
    if (!m_bFlatActive)
        return CMFCVisualManager::GetRibbonStatusBarTextColor();
    return m_clrStatusText;
}

COLORREF CVLMFCVisualManagerFlat::GetRibbonEditBackgroundColor(BOOL highlighted, BOOL paneHighlighted, BOOL disabled)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::GetRibbonEditBackgroundColor(highlighted, paneHighlighted, disabled);
    // Disabled comes first, so a disabled edit does not light up under the pointer. The pane's own
    // highlight makes no difference in the flat look.
    if (disabled)
        return m_clrEditBackgroundDisabled;
    return highlighted ? m_clrEditBackgroundHighlighted : m_clrEditBackground;
}

void CVLMFCVisualManagerFlat::OnDrawDefaultRibbonImage(HDC dc, const RECT& rectImage, BOOL disabled, BOOL pressed,
                                                       BOOL highlighted)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawDefaultRibbonImage(dc, rectImage, disabled, pressed, highlighted);
    // The stand-in square takes the labels' colour, so it shows on a dark bar as on a light one.
    RECT r = rectImage;
    InflateRect(&r, -2, -2);
    FrameSolid(dc, r, disabled ? m_clrBarTextDisabled : highlighted ? m_clrBarTextHighlighted : m_clrBarText);
}

// Draws the symbolic icon for the button's command. TRUE means the picture is settled, either
// drawn or meant to stay blank; FALSE means nothing was drawn. Unlike most hooks here it does its
// work without the flat look as well, using system colours then instead of handing over to the
// framework.
BOOL CVLMFCVisualManagerFlat::OnDrawRibbonButtonImage(HDC dc, CMFCRibbonButton* button, const RECT& rectImage,
                                                      BOOL)
{
    if (!button)
        return FALSE;
    // A status bar pane shows its text, and a button that only opens a menu names no command: without
    // a picture of their own both show nothing rather than the stand-in square.
    if (!CCommandIcons::Find(button->GetID()))
        return m_bFlatActive && (button->GetID() == 0 || dynamic_cast<CMFCRibbonStatusBarPane*>(button) != nullptr);
    // The command's symbolic icon in the labels' colour; a hot or checked button's in the accent, made
    // to stand out from the fill under it (the hot frame's colour lay next to the fills and left the
    // icon faded).
    const bool disabled = button->IsDisabled();
    const bool hot = IsHot(*button);
    COLORREF color = disabled ? m_clrBarTextDisabled : m_clrBarText;
    // Hot is asked before checked, in line with OnFillRibbonButton, where a button that is both
    // gets the highlight fill: the ink must be measured against the fill that is really under it.
    // A disabled icon keeps the dimmed colour.
    if (m_bFlatActive && !disabled && (hot || button->IsChecked()))
        color = ReadableInk(GetAccentColor(), hot ? m_clrHighlight : m_clrChecked, 3.0);
    else if (!m_bFlatActive)
        color = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    // The shorter side decides, so the icon stays square in an oblong image area.
    int side = std::min(rectImage.right - rectImage.left, rectImage.bottom - rectImage.top);
    // The symbolic icons are drawn on a 16-pixel grid: at the large buttons' 32 their strokes were twice
    // a label's and read as solid black; at 24 (scaled with the DPI) they keep close to the text's weight.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // At 96 DPI a side of 32 becomes 24 and 16 stays as it is; at 120 DPI the limit is 40 and the
    // new side 30, so a side of 36 is left alone there.
    if (side >= MulDiv(32, dpi, 96))
        side = MulDiv(24, dpi, 96);
    // A missing icon leaves the frame empty: the button still works and shows its label.
    CCommandIcons::Draw(dc, button->GetID(), rectImage, side, color);
    return TRUE;
}

void CVLMFCVisualManagerFlat::DrawRibbonTextOnGlass(HDC dc, const CString& text, const RECT& rect, UINT format, int,
                                                    COLORREF color)
{
    // No glass here: the text is drawn plainly in its colour; the glow has nothing to stand out from.
    const COLORREF old = SetTextColor(dc, 0);
    // The call before this one serves to fetch the DC's former colour for the restore at the end;
    // this one sets the colour the text is drawn in.
    SetTextColor(dc, color);
    RECT r = rect;
    DrawTextW(dc, text.GetString(), text.GetLength(), &r, format);
    SetTextColor(dc, old);
}

void CVLMFCVisualManagerFlat::DrawCaptionText(HDC dc, const RECT& rectText, const CString& text, BOOL active,
                                              BOOL rightToLeft, BOOL onGlass, int glowSize, COLORREF glassColor)
{
    if (text.IsEmpty() || rectText.right <= rectText.left || rectText.bottom <= rectText.top)
        return;
    SetBkMode(dc, TRANSPARENT);
    RECT rect = rectText;
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
    // Text that fits is centred by narrowing the rectangle: 80 pixels of text in 0 to 200 give 60
    // to 140. Longer text keeps the full width, starts at the left and ends in an ellipsis. The
    // width comes from the font now in the DC, so the caller has to select it first.
    if (extent.cx < rect.right - rect.left) {
        rect.left += (rect.right - rect.left - extent.cx) / 2;
        rect.right = rect.left + extent.cx;
    }
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (rightToLeft)
        format |= DT_RTLREADING;
    // On glass the caller's colour is used as given; the plain path below ignores it and picks its
    // own from the active state.
    if (onGlass) {
        DrawRibbonTextOnGlass(dc, text, rect, format, glowSize, glassColor);
        return;
    }
    const COLORREF color = IsCaptionThemed() ? (active ? m_clrTabText : m_clrTabTextDisabled)
                                             : GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    const COLORREF old = SetTextColor(dc, color);
    DrawTextW(dc, text.GetString(), text.GetLength(), &rect, format);
    SetTextColor(dc, old);
}

// The caption's background, its title and its buttons all ask here, so they change over together
// and never mix the flat colours with the system's.
bool CVLMFCVisualManagerFlat::IsCaptionThemed() const
{
    // Every theme of the flat look, the white one included: one flat caption in the bars' colour with
    // one set of caption glyphs (the desktop's window icons), never the system's caption gradient.
    return m_bFlatActive;
}

// Draws a caption button from a fill and a symbolic icon. At rest no fill is painted, so the
// caption behind must already be there.
void CVLMFCVisualManagerFlat::DrawThemedCaptionButton(HDC dc, const RECT& rect, UINT command, int state, BOOL active)
{
    const bool close = command == UINT(SC_CLOSE);
    // The close button turns red under the pointer, as every desktop's does; the others take the
    // theme's hot and pressed fills.
    if (state == 1)
        FillSolid(dc, rect, close ? RGB(241, 112, 122) : m_clrPressed);
    else if (state == 2)
        FillSolid(dc, rect, close ? RGB(232, 17, 35) : m_clrHighlight);
    // Any command not named here gets the help icon. DrawCaptionButton lets through only the
    // commands of its own table, so from there that case is the help button.
    const LPCWSTR name = close                            ? u"window-close"
                         : command == UINT(SC_MINIMIZE)   ? u"window-minimize"
                         : command == UINT(SC_MAXIMIZE)   ? u"window-maximize"
                         : command == UINT(SC_RESTORE)    ? u"window-restore"
                                                          : u"help-about";
    // White is kept for the close button while it is hot or pressed, because it then stands on
    // red. Another button that is pressed takes the ordinary caption colour, and being inactive
    // dims a glyph only if the button is not hot.
    const COLORREF glyph = close && state != 0 ? RGB(255, 255, 255)
                           : state == 2        ? m_clrBarTextHighlighted
                           : active            ? m_clrTabText
                                               : m_clrTabTextDisabled;
    // The theme's window icons are drawn on a 16-pixel grid: that size scaled, within the button.
    const int side = std::min<int>(MulDiv(16, GetDeviceCaps(dc, LOGPIXELSY), 96),
                                   std::min<int>(rect.right - rect.left, rect.bottom - rect.top));
    CSymbolicIcons::Instance().Draw(dc, name, rect, side, glyph);
}

void CVLMFCVisualManagerFlat::DrawCaptionButton(HDC dc, const RECT& rect, UINT command, int state, BOOL small,
                                                BOOL active)
{
    // Ties a command to its pictures: the theme parts for a normal and a small button, and the
    // DrawFrameControl flag used if the theme draws nothing. A part of 0 means there is no such
    // picture.
    struct Kind {
        UINT command;
        int part, smallPart;
        UINT frameControl;
    };
    static const Kind kinds[] = {{UINT(SC_CLOSE), 18, 20, DFCS_CAPTIONCLOSE},
                                 {UINT(SC_MINIMIZE), 15, 16, DFCS_CAPTIONMIN},
                                 {UINT(SC_MAXIMIZE), 17, 0, DFCS_CAPTIONMAX},
                                 {UINT(SC_RESTORE), 21, 22, DFCS_CAPTIONRESTORE},
                                 {kContextHelpCommand, 23, 24, DFCS_CAPTIONHELP}};
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
        if (k.command == command)
            kind = &k;
    // Commands outside the table draw nothing at all, whichever of the three ways below would
    // apply.
    if (!kind)
        return;
    if (IsCaptionThemed()) {
        DrawThemedCaptionButton(dc, rect, command, state, active);
        return;
    }
    if (m_hThemeWindow) {
        const int part = small ? kind->smallPart : kind->part;
        if (part == 0)
            return; // a small maximize button has no picture of its own
        // Translates the button codes into the theme's: pressed 1 becomes 3, hot stays 2, and at
        // rest an active window gives 1 and an inactive one 4. Pressed and hot therefore show in
        // an inactive window too.
        const int themeState = state == 1 ? 3 : state == 2 ? 2 : active ? 1 : 4;
        // If the theme cannot draw the part, control falls through to the classic frame control,
        // so the button does not go missing.
        if (SUCCEEDED(DrawThemeBackground(m_hThemeWindow, dc, part, themeState, &rect, nullptr)))
            return;
    }
    UINT flags = kind->frameControl;
    if (!active)
        flags |= DFCS_INACTIVE;
    if (state == 1)
        flags |= DFCS_PUSHED;
    else if (state == 2)
        flags |= DFCS_HOT;
    // DrawFrameControl takes a RECT it may write to, so it gets a copy of the caller's constant
    // one.
    RECT r = rect;
    DrawFrameControl(dc, &r, DFC_CAPTION, flags);
}
