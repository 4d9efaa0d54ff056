/*
 * Offers the colour themes as rows filled with their own colours, optionally ending in a custom
 * row. The item data of each row is its colour, which SelectTheme searches, OnSelChange replaces
 * for the custom row and DrawItem paints. The custom row is known by being last, so Fill has to
 * run before the others and the order must be kept.
 */
#include "ui/controls/CCustomComboBoxThemePicker.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/ColorThemeTable.h"
#include "ui/common/ControlItemHeights.h"
#include "ui/common/FontSettings.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCustomComboBoxThemePicker, CCustomComboBox)

BEGIN_MESSAGE_MAP(CCustomComboBoxThemePicker, CCustomComboBox)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kWhite = 0x00FFFFFF;

// The extra height of a row at the DPI: more room for the swatch as pixels get smaller.
int ExtraRowHeight(int dpi)
{
    if (dpi < 120)
        return 0;
    if (dpi < 192)
        return 2;
    if (dpi < 240)
        return 7;
    if (dpi < 288)
        return 15;
    return 19;
}
} // namespace

void CCustomComboBoxThemePicker::Fill(BOOL allowCustom)
{
    m_bCustomAllowed = allowCustom;
    ResetContent();
    for (int i = 0; i < kColorThemeCount; ++i) {
        const ColorThemeEntry& theme = GetColorThemeEntry(i);
        SetItemData(AddString(theme.name), theme.key);
    }
    if (allowCustom)
        SetItemData(AddString(u"Custom..."), GetSysColor(COLOR_WINDOW));
    HDC dc = GetDC(m_hWnd);
    // The text is measured in the control's own font, so the font must be set before Fill is
    // called.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, oldFont);
    ReleaseDC(m_hWnd, dc);
    const int dpi = GetScreenDpiY();
    // With text 15 pixels high at 96 DPI this is max(15 + 0, 16) + 8 = 24; with 23 at 144 DPI it
    // is 23 + 2 + 12 = 37.
    const int height = std::max(int(metrics.tmHeight) + ExtraRowHeight(dpi), 16) + MulDiv(8, dpi, 96);
    SetItemHeight(0, UINT(height));
    SetComboItemHeight(m_hWnd, height);
}

void CCustomComboBoxThemePicker::SelectTheme(COLORREF color)
{
    const int last = GetCount() - 1;
    // The last row is left out of the search because it is also the fallback. As the custom row it
    // takes over an unknown colour; without a custom row the last theme is selected. In an empty
    // list last is -1, which selects nothing.
    for (int i = 0; i < last; ++i)
        if (COLORREF(GetItemData(i)) == color) {
            SetCurSel(i);
            return;
        }
    if (m_bCustomAllowed && last >= 0)
        SetItemData(last, color);
    SetCurSel(last);
}

void CCustomComboBoxThemePicker::OnSelChange()
{
    const int last = GetCount() - 1;
    if (!m_bCustomAllowed || last < 0 || GetCurSel() != last)
        return;
    COLORREF color = COLORREF(GetItemData(last));
    // If no colour is picked, the row keeps its old one and the parent hears nothing more.
    if (!PickColor(color, m_hWnd))
        return;
    // Stored before the message below, so that the parent reads the new colour from the item data.
    SetItemData(last, color);
    Invalidate();
    ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELENDOK), reinterpret_cast<LPARAM>(m_hWnd));
}

// The theme's colour is the item's picture: the control colour set is not used here.
void CCustomComboBoxThemePicker::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    HDC dc = drawItem->hDC;
    const COLORREF color = COLORREF(drawItem->itemData);
    COLORREF text, background;
    if (drawItem->itemState & ODS_DISABLED) {
        ThemeFieldColors(true, text, background);
    } else if (int(drawItem->itemID) != -1 && color != kWhite) {
        background = color;
        const ColorThemeEntry* theme = FindColorTheme(color);
        // For these themes the fill is the key colour shifted by 30, lighter if it is dark and
        // darker if it is light. The text colour is chosen afterwards, from the fill really shown.
        if (theme && theme->swatchInKey == 0)
            background = AdjustColorLightness(IsDarkColor(color) ? 30 : -30, color);
        text = IsDarkColor(background) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    } else {
        text = GetSysColor(COLOR_WINDOWTEXT);
        background = GetSysColor(COLOR_WINDOW);
    }
    RECT r = drawItem->rcItem;
    // Selection is shown as a frame, since a highlight fill would hide the theme's colour. The
    // fill shrinks by a pixel so as not to paint over the frame.
    if (drawItem->itemState & ODS_SELECTED) {
        FrameSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        InflateRect(&r, -1, -1);
    }
    FillSolid(dc, r, background);
    if (int(drawItem->itemID) == -1)
        return;
    CString label;
    GetLBText(int(drawItem->itemID), label);
    if (label.IsEmpty())
        return;
    const COLORREF oldText = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The left edge is taken from the whole row and not from the shrunken rectangle, so the text
    // doesn't move when the row is selected.
    RECT area{drawItem->rcItem.left + 4, r.top, r.right, r.bottom};
    DrawTextW(dc, label, label.GetLength(), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
}
