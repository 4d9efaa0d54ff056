/*
 * Draws the rows of the options page list itself, in the theme's colours. Subclassing prepares the
 * bold font, indent and row height; after that the tree's custom-draw notifications, handed back
 * by the parent, lead through OnCustomDraw to DrawRow for each captioned item. Colours are looked
 * up again at every drawing, so a repaint is enough to follow a theme change.
 */
#include "ui/options/COptionsNavigationTreeCtrl.h"

#include "controls/CustomDraw.h"
#include "controls/MessageBoxWindow.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/WindowSurfaces.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"

namespace {

// The window colour the dialogs are painted in: the theme's when it gives one.
COLORREF WindowFill()
{
    const MessageBoxColors themed = MessageBoxThemeColors();
    return themed.field != CLR_NONE ? themed.field : GetSysColor(COLOR_WINDOW);
}

COLORREF WindowText()
{
    const MessageBoxColors themed = MessageBoxThemeColors();
    return themed.fieldText != CLR_NONE ? themed.fieldText : GetSysColor(COLOR_WINDOWTEXT);
}

bool FixedColours()
{
    // The class's fixed fills are used only on a pure white window outside high contrast;
    // otherwise the system's highlight colours take over.
    return WindowFill() == RGB(255, 255, 255) && !IsHighContrastColors();
}

} // namespace

void COptionsNavigationTreeCtrl::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    // 6 pixels at 96 DPI, 9 at 144.
    m_indent = MulDiv(6, GetScreenDpiX(), 96);
    LOGFONTW font{};
    if (HFONT own = HFONT(SendMessage(WM_GETFONT)); own && ::GetObjectW(own, sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        // Frees an earlier font first, since a CFont holds one handle at a time.
        m_boldFont.DeleteObject();
        m_boldFont.CreateFontIndirect(&font);
    }
    SetItemHeight(SHORT(GetItemHeightForFont()));
}

int COptionsNavigationTreeCtrl::GetItemHeightForFont()
{
    HDC dc = ::GetDC(m_hWnd);
    // Measured with the bold font if there is one, so that bold rows fit too.
    HFONT font = m_boldFont.GetSafeHandle() ? HFONT(m_boldFont) : HFONT(SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // Seven pixels of spacing: a text height of 17 gives a row of 24.
    return int(metrics.tmHeight) + 7;
}

BOOL COptionsNavigationTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // A tree sends this notification to its parent; here it comes back to the control,
        // provided the parent's OnNotify passes it on to its base class.
        if (header && header->hwndFrom == m_hWnd && header->code == UINT(NM_CUSTOMDRAW)) {
            *result = OnCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
            return TRUE;
        }
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT COptionsNavigationTreeCtrl::OnCustomDraw(NMTVCUSTOMDRAW* draw)
{
    // Without this answer the control would not ask about single items and DrawRow would never
    // run.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
    if (!item || GetItemText(item).IsEmpty())
        return CDRF_DODEFAULT;
    DrawRow(draw->nmcd.hdc, item, draw->nmcd.uItemState);
    // Suppresses the control's own drawing, which would otherwise paint over the row.
    return CDRF_SKIPDEFAULT;
}

void COptionsNavigationTreeCtrl::DrawRow(HDC dc, HTREEITEM item, UINT state)
{
    RECT row{}, text{};
    // The full row is filled, while the caption starts from the text rectangle, which already
    // includes the tree's indentation.
    GetItemRect(item, &row, FALSE);
    GetItemRect(item, &text, TRUE);
    const bool selected = (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0;
    const bool hot = (state & CDIS_HOT) != 0;
    const bool fixed = FixedColours();
    COLORREF fill = WindowFill();
    COLORREF ink = WindowText();
    if (selected || hot) {
        if (fixed) {
            // Selection wins over hover when both apply; the text colour stays as it was.
            fill = selected ? kSelectedFill : kHotFill;
        } else {
            fill = GetSysColor(COLOR_HIGHLIGHT);
            ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
    }
    FillSolid(dc, row, fill);
    RECT place{text.left + m_indent, row.top, row.right - 2, row.bottom};
    // Only items with children are bold, so the flat list COptionsMainDlg builds uses the normal
    // font.
    HFONT font = ItemHasChildren(item) && m_boldFont.GetSafeHandle() ? HFONT(m_boldFont) : HFONT(SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ink);
    const CString caption = GetItemText(item);
    ::DrawTextW(dc, caption.GetString(), caption.GetLength(), &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (old)
        ::SelectObject(dc, old);
    // Drawn last, or the fill would cover it.
    if (selected && ::GetFocus() == m_hWnd)
        FrameSolid(dc, row, fixed ? kFocusFrame : GetSysColor(COLOR_WINDOWFRAME));
}
