// The flat visual manager's frames, menus, tool-bar buttons, tabs and check boxes: solid fills and
// 1-pixel frames from the palette, no gradients and no bevels.
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include "controls/FlatPaint.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCColorBar.h"
#include "featurepack/CMFCMenuBar.h"
#include "featurepack/CMFCOutlookBarToolBar.h"
#include "featurepack/CMFCRibbonPanelMenuBar.h"
#include "featurepack/CMFCRibbonStatusBar.h"
#include "featurepack/CMenuImages.h"
#include "ui/extensions/CVLMFCToolBar.h"
#include "featurepack/CPaneDivider.h"
#include "platform/window/RegionBands.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowTypes.h"

#include <algorithm>

namespace {
// Paints a box in two steps that each depend on the colour given. Without a frame colour nothing
// is painted, even when a fill colour is passed; without a fill colour the frame is drawn and the
// inside keeps what was there. The fill covers the rectangle less one pixel on each side, so a 15
// x 15 box gets a 13 x 13 inside and the frame is not painted over.
void FrameAndFill(HDC dc, const RECT& rect, COLORREF frame, COLORREF fill)
{
    if (frame == kNoPaletteColor || frame == 0xFFFFFFFF)
        return;
    FrameSolid(dc, rect, frame);
    if (fill == kNoPaletteColor || fill == 0xFFFFFFFF)
        return;
    RECT inside = rect;
    InflateRect(&inside, -1, -1);
    FillSolid(dc, inside, fill);
}

// A palette entry, or the fall-back for an entry without a colour or not computed yet.
COLORREF Themed(COLORREF entry, COLORREF fallBack)
{
    // OnDrawPaneCaption passes its palette entries through here, so neither marker reaches
    // FillSolid as if it were a colour. The fall-back is returned untested and must be a real
    // colour.
    return entry == kNoPaletteColor || entry == kPaletteResetMarker ? fallBack : entry;
}
} // namespace

// Shared by the menu, popup, task and tool-bar separators. The pen stays the caller's: it is
// selected for the one line, and the previous pen is put back so that the caller's pen can later
// be deleted or rebuilt.
void CVLMFCVisualManagerFlat::DrawSeparatorLine(HDC dc, const RECT& rect, HPEN pen, BOOL horizontal)
{
    HGDIOBJ old = SelectObject(dc, pen);
    if (horizontal) {
        // From 10 to 20 the line lies at 10 + 5 - 1 = 14. A rectangle 2 pixels high puts it on its
        // top row, which OnDrawMenuLabel relies on; one of height 0 or 1 would put it a row above.
        // LineTo leaves out its end point, so the column at rect.right stays unpainted.
        const int y = rect.top + (rect.bottom - rect.top) / 2 - 1;
        MoveToEx(dc, rect.left, y, nullptr);
        LineTo(dc, rect.right, y);
    } else {
        // The line is drawn at rect.right itself, the column just past the rectangle by the usual
        // GDI convention. Callers that draw a gutter line count on this: with left 0 and a gutter
        // of 24 it lands in column 24.
        MoveToEx(dc, rect.right, rect.top, nullptr);
        LineTo(dc, rect.right, rect.bottom);
    }
    SelectObject(dc, old);
}

void CVLMFCVisualManagerFlat::DrawCheckedFrame(HDC dc, const RECT& rect)
{
    FrameAndFill(dc, rect, m_clrHighlightBorder, m_clrChecked);
}

void CVLMFCVisualManagerFlat::OnDrawMenuBorder(HDC dc, const RECT& rect)
{
    FrameAndFill(dc, rect, m_clrMenuBorder, m_clrMenuBackground);
}

COLORREF CVLMFCVisualManagerFlat::OnDrawMenuLabel(HDC dc, const RECT& rect)
{
    FillRect(dc, &rect, static_cast<HBRUSH>(m_brMenuLabel.GetSafeHandle()));
    // The line's place is rebuilt below as a rectangle 2 pixels high, because DrawSeparatorLine
    // then draws on its top row: with the label's bottom at 30 the rectangle runs from 28 to 30
    // and the line lies at 28.
    RECT line{rect.left, rect.bottom - 2, rect.right, rect.bottom - 2};
    DrawSeparatorLine(dc, RECT{line.left, line.top, line.right, line.top + 2}, static_cast<HPEN>(m_penMenuSeparator.GetSafeHandle()), TRUE);
    return m_clrMenuText;
}

void CVLMFCVisualManagerFlat::OnFillPopupMenuBackground(HDC dc, const RECT& rect, int gutterWidth)
{
    FillRect(dc, &rect, static_cast<HBRUSH>(m_brMenuBackground.GetSafeHandle()));
    // Without a gutter the background alone is painted. Otherwise the line would run down the left
    // edge or outside the menu.
    if (gutterWidth <= 0)
        return;
    // The line stops one pixel short of the top and the bottom. OnFillBarBackground builds the
    // same rectangle for popup bars, so a change here needs the same change there.
    const RECT gutter{rect.left, rect.top + 1, rect.left + gutterWidth, rect.bottom - 1};
    DrawSeparatorLine(dc, gutter, static_cast<HPEN>(m_penMenuSeparator.GetSafeHandle()), FALSE);
}

void CVLMFCVisualManagerFlat::OnDrawMenuSeparator(HDC dc, const RECT& rect, int gutterWidth)
{
    RECT line = rect;
    // The extra pixel skips the column of the gutter line: with left 0 and a gutter of 24 that
    // line is in column 24 and the separator starts at 25.
    if (gutterWidth > 0)
        line.left = rect.left + gutterWidth + 1;
    DrawSeparatorLine(dc, line, static_cast<HPEN>(m_penMenuSeparator.GetSafeHandle()), TRUE);
}

void CVLMFCVisualManagerFlat::OnDrawMenuResizeBar(HDC dc, const RECT& rect, int flags)
{
    // The margin around the corner grip, whose dots of 2 pixels with a gap of 2 span 6 pixels. A
    // bar 12 pixels high gives b = 3, so the corner dot starts 5 pixels from the right edge and
    // ends 3 pixels from it.
    const int b = (rect.bottom - rect.top - 6) / 2;
    auto dot = [&](int x, int y) { FillSolid(dc, RECT{x, y, x + 2, y + 2}, m_clrBorderLight); };
    // Three dots form an L around the corner: one in the corner, one 4 pixels to its left and one
    // 4 pixels along the right edge. Flag 3 mirrors the shape, so the third dot goes down from the
    // top instead of up from the bottom.
    if (flags == 1 || flags == 3) {
        const int x = rect.right - b - 2;
        const int y = flags == 1 ? rect.bottom - b - 2 : rect.top + b;
        dot(x, y);
        dot(x - 4, y);
        dot(x, flags == 1 ? y - 4 : y + 4);
        return;
    }
    const int cx = rect.left + (rect.right - rect.left) / 2, cy = rect.top + (rect.bottom - rect.top) / 2;
    // The dots start 5 pixels apart, at cx - 11, cx - 6, cx - 1 and cx + 4, which leaves gaps of 3
    // pixels between them.
    for (int i = 0; i < 4; ++i)
        dot(cx - 11 + 5 * i, cy - 1);
}

COLORREF CVLMFCVisualManagerFlat::GetMenuItemTextColor(BOOL highlighted, BOOL disabled)
{
    // Disabled is tested first, so a disabled item keeps its disabled colour even while
    // highlighted.
    if (disabled)
        return m_clrMenuTextDisabled;
    return highlighted ? m_clrMenuTextHighlighted : m_clrMenuText;
}

// Draws the mark as a two-part line with a pen made for this call. Its size comes from
// m_sizeCheckGlyph and not from the rectangle, which only centres it; a rectangle smaller than the
// glyph is overrun on its sides.
void CVLMFCVisualManagerFlat::DrawCheckGlyph(HDC dc, const RECT& rect, BOOL disabled)
{
    // The glyph grows with the DPI (11 x 9, 16 x 12, 22 x 16) and its stroke with it, so the check
    // reads as a mark and not as a hairline.
    const int w = m_sizeCheckGlyph.cx, h = m_sizeCheckGlyph.cy;
    const int stroke = w <= 11 ? 2 : w <= 16 ? 3 : 4;
    const int left = rect.left + (rect.right - rect.left - w) / 2;
    const int top = rect.top + (rect.bottom - rect.top - h) / 2;
    const COLORREF color = disabled ? m_clrMenuTextDisabled : m_clrMenuText;
    const LOGBRUSH brush{BS_SOLID, color, 0};
    // A geometric pen is needed here because it honours the width together with the end caps and
    // the joint. Square caps run half a stroke past the end points, which the points below allow
    // for.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, DWORD(stroke), &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    const int half = stroke / 2;
    // For the 11 x 9 glyph with a stroke of 2, half is 1 and the elbow lies at (4, 7) from the
    // glyph's corner. The short arm starts at (1, 4), so it falls at 45 degrees, and the long arm
    // ends at (9, 1).
    const int elbowX = left + (w * 4) / 11, elbowY = top + h - 1 - half;
    const POINT points[3] = {{left + half, elbowY - (elbowX - left - half)}, {elbowX, elbowY}, {left + w - 1 - half, top + half}};
    Polyline(dc, points, 3);
    // The old pen goes back first, since GDI does not delete a pen that is still selected and each
    // check drawn would then leak one.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void CVLMFCVisualManagerFlat::OnDrawMenuCheck(HDC dc, const RECT& rect, BOOL disabled)
{
    DrawCheckGlyph(dc, rect, disabled);
}

void CVLMFCVisualManagerFlat::OnFillButtonInterior(HDC dc, const RECT& rect, int state, BOOL checked,
                                                   BOOL pressedStyle, BOOL themed)
{
    // The themed flag chooses between two sets of palette entries, one for bars the manager fills
    // and one for other buttons. Where frame and fill are the same colour the button is a plain
    // block; a separate border colour shows for a checked button in state 2 without the pressed
    // style.
    COLORREF frame = kNoPaletteColor, fill = kNoPaletteColor;
    if (state != 2) {
        if (!checked)
            return;
        frame = fill = themed ? m_clrChecked : m_clrButtonChecked;
    } else if (pressedStyle) {
        frame = fill = themed ? m_clrPressed : m_clrButtonPressed;
    } else if (checked) {
        frame = themed ? m_clrHighlightBorder : m_clrButtonHotBorder;
        fill = themed ? m_clrHighlight : m_clrButtonHot;
    } else {
        frame = fill = themed ? m_clrHighlight : m_clrButtonHot;
    }
    if (state == 1 && !checked) {
        frame = fill = themed ? m_clrHighlight : m_clrButtonHot;
    }
    FrameAndFill(dc, rect, frame, fill);
}

void CVLMFCVisualManagerFlat::OnDrawButtonSeparator(HDC dc, const RECT& rect, BOOL horizontalBar)
{
    HGDIOBJ old = SelectObject(dc, m_penButtonSeparator.GetSafeHandle());
    // The flag describes the bar and not the line: a horizontal bar gets a vertical line along the
    // rectangle's left edge, a vertical bar a horizontal one along its top. Both stop 2 pixels
    // short at either end.
    if (horizontalBar) {
        MoveToEx(dc, rect.left, rect.top + 2, nullptr);
        LineTo(dc, rect.left, rect.bottom - 2);
    } else {
        MoveToEx(dc, rect.left + 2, rect.top, nullptr);
        LineTo(dc, rect.right - 2, rect.top);
    }
    SelectObject(dc, old);
}

void CVLMFCVisualManagerFlat::OnDrawTab(HDC dc, const RECT& rect, const CString& text, BOOL active, BOOL sloped,
                                        BOOL bottom, COLORREF tabColor)
{
    // The saved state covers the clip region, text colour and background mode changed below. An
    // early return added to this method would have to restore it too, or the next tab would be
    // clipped to this one's outline.
    const int saved = SaveDC(dc);
    RECT content = rect;
    if (sloped) {
        // A vertical left edge and a right edge sloped at 45 degrees, as one band per row.
        const int h = rect.bottom - rect.top;
        // Starts empty and gathers the rows by union; CombineRgn copies the row into it, so every
        // row region can be deleted at once.
        HRGN outline = CreateRectRgn(0, 0, 0, 0);
        for (int y = rect.top; y < rect.bottom; ++y) {
            // Tabs along the bottom widen downwards from their top; tabs along the top narrow upwards.
            const int fromTop = y - rect.top;
            // The right end is exclusive. For a tab 20 pixels high with its right edge at 100, the
            // first row ends at 101 and the last at 82 when bottom is set; otherwise the first
            // ends at 81 and the last at 100.
            const int right = bottom ? rect.right + 1 - fromTop * (h + 1) / std::max(h, 1)
                                     : rect.right - h + 1 + fromTop * h / std::max(h, 1);
            // A tab narrower than its slope has rows that would end at or before the left edge;
            // they add nothing to the outline.
            if (right <= rect.left)
                continue;
            HRGN row = CreateRectRgn(rect.left, y, right, y + 1);
            CombineRgn(outline, outline, row, RGN_OR);
            DeleteObject(row);
        }
        // Intersecting keeps the clip the caller had already set. Clip regions are in device
        // units, so the outline fits the tab only while the context maps logical units to pixels
        // one to one from the same origin. The context keeps its own copy, and the region can be
        // deleted.
        ExtSelectClipRgn(dc, outline, RGN_AND);
        DeleteObject(outline);
        if (bottom)
            OffsetRect(&content, 0, 1);
    }
    // A colour given for the tab wins over the active state; the palette decides when the caller
    // passes one of the two markers for no colour.
    COLORREF color = tabColor;
    if (color == 0xFFFFFFFF || color == kNoPaletteColor)
        // High contrast's highlighted text is meant for a highlighted fill, which flat tabs do not have.
        color = active && !IsHighContrastColors() ? m_clrMenuBarTextHighlighted : m_clrMenuBarText;
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    content.left -= 3; // the text sits 3 pixels further left than the framework puts it
    DrawTextW(dc, text.GetString(), text.GetLength(), &content, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RestoreDC(dc, saved);
}

void CVLMFCVisualManagerFlat::OnDrawCheckBoxEx(HDC dc, const RECT& rect, int state, BOOL highlighted, BOOL pressed,
                                               BOOL enabled)
{
    const int dpi = ContextDpi(dc);
    // The 2 added pixels are the frame. At 96 DPI the box is 13 + 2 = 15 pixels, at 144 DPI MulDiv
    // rounds 19.5 up to 20 and the box is 22. The mark is sized by m_sizeCheckGlyph and not by
    // this DPI, so the two must be kept in step.
    const int size = MulDiv(13, dpi, 96) + 2;
    const int left = rect.left + (rect.right - rect.left - size) / 2;
    const int top = rect.top + (rect.bottom - rect.top - size) / 2;
    const RECT box{left, top, left + size, top + size};
    // Disabled comes first, so such a box never lights up, and pressed shows only together with
    // highlighted. The boxes without a fill leave the background drawn beneath them visible.
    if (!enabled)
        FrameAndFill(dc, box, m_clrBorderLight, kNoPaletteColor);
    else if (highlighted)
        FrameAndFill(dc, box, m_clrHighlightBorder, pressed ? m_clrPressed : m_clrHighlight);
    else
        FrameAndFill(dc, box, m_clrBorder, kNoPaletteColor);
    if (state == 1)
        DrawCheckGlyph(dc, box, !enabled);
}

COLORREF CVLMFCVisualManagerFlat::GetRibbonCheckBoxTextColor(CMFCRibbonBaseElement* checkBox)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::GetRibbonCheckBoxTextColor(checkBox);
    // A null check box counts as enabled. A disabled one takes its colour from where it sits, the
    // quick access tool bar or the ribbon itself.
    if (!checkBox || !checkBox->IsDisabled())
        return m_clrBarText;
    return checkBox->IsQATMode() ? GetRibbonQuickAccessToolBarTextColor(TRUE) : GetToolbarDisabledTextColor();
}

BOOL CVLMFCVisualManagerFlat::GetFrameActiveState(HWND window) const
{
    if (!window)
        return FALSE;
    // The look-up uses find so that asking about an unknown window adds no entry to the map.
    const auto found = m_mapFrameActive.find(window);
    return found == m_mapFrameActive.end() ? TRUE : found->second;
}

SIZE CVLMFCVisualManagerFlat::GetFrameBorderSize(BOOL reduced) const
{
    const int less = reduced ? 1 : 0;
    return SIZE{GetSystemMetrics(SM_CYFRAME) - less, GetSystemMetrics(SM_CXFRAME) - less};
}

void CVLMFCVisualManagerFlat::OnFillBarBackground(HDC dc, CBasePane* bar, const RECT& rectClient,
                                                  const RECT& rectClip, BOOL ncArea)
{
    // The class tests below run in order and the first match paints and returns. As dynamic_cast
    // also matches derived classes, a derived bar has to be tested before its base, or the base's
    // branch takes it.
    if (!m_bFlatActive || !bar || bar->IsDialogControl())
        return CMFCVisualManager::OnFillBarBackground(dc, bar, rectClient, rectClip, ncArea);
    // An empty clip rectangle stands for the whole client area.
    const RECT& area = IsRectEmpty(&rectClip) ? rectClient : rectClip;
    if (auto* colorBar = dynamic_cast<CMFCColorBar*>(bar)) {
        BOOL themed = FALSE;
        // A colour bar that does not fill flat goes on to the tests below, so it can still be
        // painted as a popup menu or by the framework.
        if (colorBar->FillsFlat(themed)) {
            FillSolid(dc, area, themed ? m_clrMenuBackground : GetSysColor(COLOR_WINDOW));
            return;
        }
    }
    if (dynamic_cast<CMFCMenuBar*>(bar)) {
        FillSolid(dc, rectClient, m_clrMenuBarBackground[0]);
        return;
    }
    if (auto* popup = dynamic_cast<CMFCPopupMenuBar*>(bar)) {
        FillRect(dc, &area, static_cast<HBRUSH>(m_brMenuBackground.GetSafeHandle()));
        // The line is placed from the client rectangle although the fill covers only the area to
        // repaint. Taken from the clip, it would move with each partial repaint.
        if (const int gutter = popup->GetGutterWidth(); gutter > 0) {
            const RECT line{rectClient.left, rectClient.top + 1, rectClient.left + gutter, rectClient.bottom - 1};
            DrawSeparatorLine(dc, line, static_cast<HPEN>(m_penMenuSeparator.GetSafeHandle()), FALSE);
        }
        return;
    }
    if (dynamic_cast<CMFCRibbonStatusBar*>(bar)) {
        // The top row is the border and the status background starts one row below it, so the two
        // fills never overlap.
        FillSolid(dc, RECT{rectClient.left, rectClient.top, rectClient.right, rectClient.top + 1}, m_clrBorder);
        FillSolid(dc, RECT{rectClient.left, rectClient.top + 1, rectClient.right, rectClient.bottom},
                  m_clrStatusBackground);
        return;
    }
    // Nothing is painted for this bar, and the return also keeps the framework's fill at the end
    // from being reached.
    if (dynamic_cast<CMFCOutlookBarToolBar*>(bar))
        return;
    // GetToolbarButtonTextColor makes the same FillsOwnBackground test to choose the text colours.
    // Both must change together, or text and background no longer belong to the same set.
    if (auto* own = dynamic_cast<CVLMFCToolBar*>(bar); own && own->FillsOwnBackground()) {
        FillSolid(dc, area, own->m_clrBackground);
        return;
    }
    if (dynamic_cast<CMFCRibbonBar*>(bar)) {
        FillSolid(dc, area, m_clrBarBackground);
        return;
    }
    if (auto* divider = dynamic_cast<CPaneDivider*>(bar)) {
        OnFillPaneBackground(dc, rectClient);
        // On a dark window the panes, the view and the divider share one colour: a line along the
        // divider's middle keeps the panes apart (a light window's panes already differ).
        if (m_bDarkWindow) {
            RECT line = rectClient;
            // The line is one pixel thick: a vertical divider from 100 to 104 gets it in column
            // 102, a horizontal one likewise in its middle row.
            if (divider->IsHorizontal()) {
                line.top = (rectClient.top + rectClient.bottom) / 2;
                line.bottom = line.top + 1;
            } else {
                line.left = (rectClient.left + rectClient.right) / 2;
                line.right = line.left + 1;
            }
            FillSolid(dc, line, m_clrBorder);
        }
        return;
    }
    // Other bars get the framework's background even while the flat look is active.
    CMFCVisualManager::OnFillBarBackground(dc, bar, rectClient, rectClip, ncArea);
}

void CVLMFCVisualManagerFlat::OnDrawSeparator(HDC dc, CBasePane* bar, const RECT& rect, BOOL horizontal)
{
    // In this method horizontal tells how the bar runs, so its separators are vertical lines, and
    // a popup menu with its items one below the other arrives with FALSE.
    if (!m_bFlatActive || !bar || bar->IsDialogControl())
        return CMFCVisualManager::OnDrawSeparator(dc, bar, rect, horizontal);
    if (auto* status = dynamic_cast<CMFCRibbonStatusBar*>(bar)) {
        // The separator reaches beyond the rectangle it is given, 4 pixels up and 2 or 5 down:
        // from 6 to 16 it is painted from 2 to 18 in the compact layout and to 21 otherwise.
        FillSolid(dc, RECT{rect.left, rect.top - 4, rect.right, rect.bottom + (status->IsCompactLayout() ? 2 : 5)},
                  m_clrBorder);
        return;
    }
    if (dynamic_cast<CMFCRibbonBar*>(bar)) {
        FillSolid(dc, rect, m_clrBorder);
        return;
    }
    auto* panelMenu = dynamic_cast<CMFCRibbonPanelMenuBar*>(bar);
    if (panelMenu && horizontal) {
        FillSolid(dc, rect, m_clrBorder);
        return;
    }
    if (auto* popup = dynamic_cast<CMFCPopupMenuBar*>(bar); popup && !horizontal) {
        RECT line = rect;
        // Colour bars, and ribbon panel menus without the default menu look, keep the given
        // rectangle; the gutter is not skipped and the right end not stretched for them.
        const bool keepsItsPlace = dynamic_cast<CMFCColorBar*>(bar) || (panelMenu && !panelMenu->IsDefaultMenuLook());
        if (!keepsItsPlace) {
            // After the image gutter, and to the menu's edge when that is near.
            line.left = popup->GetGutterWidth() > 0 ? rect.left + popup->GetGutterWidth() + 1 : rect.left;
            RECT client{};
            // Stretches the line when the gap to the client edge is 1 to 49 pixels; with a wider
            // gap it ends where the rectangle does. A bar without a window has no client area to
            // ask for and keeps its right end.
            if (bar->m_hWnd && ::GetClientRect(bar->m_hWnd, &client) && client.right > rect.right &&
                client.right - rect.right < 50)
                line.right = client.right;
        }
        DrawSeparatorLine(dc, line, static_cast<HPEN>(m_penMenuSeparator.GetSafeHandle()), TRUE);
        return;
    }
    RECT line = rect;
    if (horizontal) {
        // A fifth is cut from both ends: a separator 20 pixels high loses 4 at the top and 4 at
        // the bottom and is 12 long. Below 5 pixels the division gives 0 and nothing is cut.
        const int fifth = (rect.bottom - rect.top) / 5;
        line.top += fifth;
        line.bottom -= fifth;
    } else {
        const int fifth = (rect.right - rect.left) / 5;
        line.left += fifth;
        line.right -= fifth;
    }
    DrawSeparatorLine(dc, line, static_cast<HPEN>(m_penBlack.GetSafeHandle()), !horizontal);
}

BOOL CVLMFCVisualManagerFlat::IsHighlightWholeMenuItem()
{
    return m_bFlatActive ? TRUE : CMFCVisualManager::IsHighlightWholeMenuItem();
}

COLORREF CVLMFCVisualManagerFlat::GetHighlightedMenuItemTextColor()
{
    return m_bFlatActive ? m_clrMenuTextHighlighted : CMFCVisualManager::GetHighlightedMenuItemTextColor();
}

COLORREF CVLMFCVisualManagerFlat::GetStatusBarPaneTextColor(UINT paneStyle, COLORREF paneColor)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::GetStatusBarPaneTextColor(paneStyle, paneColor);
    // The disabled style wins over a colour of the pane's own; 0xFFFFFFFF means that the pane has
    // none.
    if (paneStyle & kStatusPaneDisabled)
        return m_clrStatusTextDisabled;
    return paneColor == 0xFFFFFFFF ? m_clrStatusText : paneColor;
}

COLORREF CVLMFCVisualManagerFlat::OnFillOutlookPageButton(HDC dc, const RECT& rect, BOOL highlighted, BOOL pressed)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnFillOutlookPageButton(dc, rect, highlighted, pressed);
    // While flat nothing is painted and just the text colour is returned, so the button shows
    // whatever background is already there. Highlighted wins over pressed.
    return highlighted ? m_clrPageButtonTextHot : pressed ? m_clrPageButtonTextPressed : m_clrPageButtonText;
}

COLORREF CVLMFCVisualManagerFlat::GetToolbarDisabledTextColor()
{
    return m_bFlatActive ? m_clrButtonTextDisabled : CMFCVisualManager::GetToolbarDisabledTextColor();
}

COLORREF CVLMFCVisualManagerFlat::GetToolbarButtonTextColor(CBasePane* bar, int state, BOOL disabled, BOOL droppedDown,
                                                           BOOL customizing)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::GetToolbarButtonTextColor(bar, state, disabled, droppedDown, customizing);
    // A button whose menu is open counts as lit even when its state is 0.
    const bool lit = state == 1 || state == 2 || droppedDown;
    if (dynamic_cast<CMFCMenuBar*>(bar)) {
        // Customizing is tested before disabled, so during customization a disabled title is
        // written in the normal colour.
        if (customizing)
            return m_clrMenuBarText;
        if (disabled)
            return m_clrMenuBarTextDisabled;
        return lit ? m_clrMenuBarTextHighlighted : m_clrMenuBarText;
    }
    // A colour bar lies on the menu background, in pop-ups or on its own.
    if (dynamic_cast<CMFCColorBar*>(bar))
        return disabled ? m_clrMenuTextDisabled : lit ? m_clrMenuTextHighlighted : m_clrMenuText;
    // A bar on a page's background (the attachments and linked-items tool bars) writes as the page's
    // controls do.
    if (auto* own = dynamic_cast<CVLMFCToolBar*>(bar); own && own->FillsOwnBackground())
        return disabled ? m_controlColors.textDisabled : m_controlColors.text;
    if (disabled)
        return m_clrButtonTextDisabled;
    return lit ? m_clrButtonTextHot : m_clrButtonText;
}

BOOL CVLMFCVisualManagerFlat::AlwaysHighlight3DTabs()
{
    return m_bFlatActive ? TRUE : CMFCVisualManager::AlwaysHighlight3DTabs();
}

SIZE CVLMFCVisualManagerFlat::GetNcBtnSize(BOOL small)
{
    return m_bFlatActive ? SIZE{0, 0} : CMFCVisualManager::GetNcBtnSize(small);
}

void CVLMFCVisualManagerFlat::AdjustTabTextRect(RECT& rect)
{
    // OnDrawTab shifts its text by the same 3 pixels on its own; a rectangle passed through both
    // moves 6 pixels to the left.
    if (m_bFlatActive)
        OffsetRect(&rect, -3, 0);
}

COLORREF CVLMFCVisualManagerFlat::OnDrawPaneCaption(HDC dc, CBasePane* pane, BOOL active, const RECT& rectCaption,
                                                    const RECT& rectButtons)
{
    if (!m_bFlatActive || (pane && pane->IsDialogControl()))
        return CMFCVisualManager::OnDrawPaneCaption(dc, pane, active, rectCaption, rectButtons);
    // Left (below the top two pixels), bottom and right edges in the bar face, then the caption inside.
    // The colours are the theme's, so that a dark theme reaches the captions too; the system's caption
    // colours stay for an entry the theme leaves without one (high contrast).
    const COLORREF face = Themed(m_clrBarBackground, GetSysColor(COLOR_BTNFACE));
    // The left edge starts 2 pixels down and the fill below starts one row down, so the top row,
    // apart from its rightmost pixel, keeps what was there before.
    FillSolid(dc, RECT{rectCaption.left, rectCaption.top + 2, rectCaption.left + 1, rectCaption.bottom}, face);
    FillSolid(dc, RECT{rectCaption.left, rectCaption.bottom - 1, rectCaption.right, rectCaption.bottom}, face);
    FillSolid(dc, RECT{rectCaption.right - 1, rectCaption.top, rectCaption.right, rectCaption.bottom}, face);
    // Fill and text fall back separately. A palette that sets only one of the pair would mix a
    // theme colour with a system one, which can leave the caption hard to read.
    const COLORREF fill = active ? Themed(m_clrPaneSelection, GetSysColor(COLOR_ACTIVECAPTION))
                                 : Themed(m_clrPaneHeader, GetSysColor(COLOR_INACTIVECAPTION));
    FillSolid(dc, RECT{rectCaption.left + 1, rectCaption.top + 1, rectCaption.right - 1, rectCaption.bottom - 1}, fill);
    return active ? Themed(m_clrPaneSelectionText, GetSysColor(COLOR_CAPTIONTEXT))
                  : Themed(m_clrPaneHeaderText, GetSysColor(COLOR_INACTIVECAPTIONTEXT));
}

COLORREF CVLMFCVisualManagerFlat::OnFillMiniFrameCaption(HDC dc, const RECT& rectCaption, BOOL active,
                                                         BOOL holdsToolBar)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnFillMiniFrameCaption(dc, rectCaption, active, holdsToolBar);
    // A mini frame that holds a tool bar looks inactive even while active. The fill and the
    // returned text colour use the same flag and so stay a matching pair of system colours.
    const bool shownActive = active && !holdsToolBar;
    FillSolid(dc, rectCaption, GetSysColor(shownActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    return GetSysColor(shownActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
}

void CVLMFCVisualManagerFlat::OnDrawMenuItemButton(HDC dc, const RECT& rectButton, BOOL highlighted)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawMenuItemButton(dc, rectButton, highlighted);
    // The line lies one pixel outside the button: for a button from 50 to 66 it is in column 49, 4
    // pixels short at the top and bottom. A highlighted button gets no line here.
    if (!highlighted)
        FillSolid(dc, RECT{rectButton.left - 1, rectButton.top + 4, rectButton.left, rectButton.bottom - 4},
                  GetSysColor(COLOR_BTNSHADOW));
}

void CVLMFCVisualManagerFlat::OnDrawScrollButtons(HDC dc, const RECT& rect, int imageId)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawScrollButtons(dc, rect, imageId);
    // The id is cast without a range check, so callers must pass a valid CMenuImages id.
    CMenuImages::Draw(dc, CMenuImages::IMAGES_IDS(imageId), rect);
}

void CVLMFCVisualManagerFlat::OnDrawTaskSeparator(HDC dc, const RECT& rect)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnDrawTaskSeparator(dc, rect);
    DrawSeparatorLine(dc, rect, static_cast<HPEN>(m_penMenuSeparator.GetSafeHandle()), TRUE);
}

void CVLMFCVisualManagerFlat::OnFillToolBarButton(HDC dc, CBasePane* bar, const RECT& rect, int state, BOOL checked)
{
    if (!m_bFlatActive)
        return CMFCVisualManager::OnFillToolBarButton(dc, bar, rect, state, checked);
    // A menu-bar title lit like a menu item; a tool-bar button like the manager's buttons.
    if (dynamic_cast<CMFCMenuBar*>(bar)) {
        // In state 0 the title is left on the bar's own background. The checked flag plays no part
        // for menu-bar titles.
        if (state != 0)
            OnDrawMenuItemHighlight(dc, FALSE, rect);
        return;
    }
    // FALSE for the pressed style means the pressed colours are not used from here, and TRUE
    // selects the themed set of entries.
    OnFillButtonInterior(dc, rect, state, checked, FALSE, TRUE);
}
