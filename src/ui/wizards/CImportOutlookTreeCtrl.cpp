/*
 * Draws the rows of a check-box tree itself and decides how check marks spread to subfolders.
 * Painting arrives as NM_CUSTOMDRAW notifications: OnChildNotify passes them to OnCustomDraw,
 * which fills the background and hands each row to DrawRow. Clicks and the space key reach
 * WindowProc first, where OnLButtonDown and OnSpace either consume them or let the base control
 * carry on. Both sides tell rows apart by depth: one without a parent is a data file and has no
 * check box. PreSubclassWindow prepares the icons, row height, bold font and expander size that
 * DrawRow uses.
 */
#include "ui/wizards/CImportOutlookTreeCtrl.h"

#include "controls/CustomDraw.h"
#include "controls/MessageBoxWindow.h"
#include "controls/TreeExpander.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ControlItemHeights.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/common/InterfaceResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/wizards/COutlookTreeFolderInfo.h"

#include <algorithm>

namespace {

struct RowColors {
    COLORREF fill, ink;
};

// Blends each 8-bit channel on its own, so nothing carries over into its neighbour. With
// percentOfA 33, a channel of 0 in a and 255 in b gives (0 * 33 + 255 * 67) / 100 = 170.
COLORREF Mix(COLORREF a, COLORREF b, int percentOfA)
{
    auto part = [&](int shift) {
        const int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
        return COLORREF((x * percentOfA + y * (100 - percentOfA)) / 100) << shift;
    };
    return part(0) | part(8) | part(16);
}

// The dialog's field colours (the theme's when it gives them) and the themed controls' selection.
RowColors ColorsOfRow(bool selected, bool hot)
{
    const MessageBoxColors themed = MessageBoxThemeColors();
    RowColors colors{themed.field != CLR_NONE ? themed.field : GetSysColor(COLOR_WINDOW),
                     themed.fieldText != CLR_NONE ? themed.fieldText : GetSysColor(COLOR_WINDOWTEXT)};
    if (!selected && !hot)
        return colors;
    COLORREF selection = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF selectionText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (manager && manager->m_controlColors.inForce) {
        selection = manager->m_controlColors.selection;
        selectionText = manager->m_controlColors.selectionText;
    }
    // Selection wins over hover: a row that is both gets the full selection colours.
    if (selected)
        return RowColors{selection, selectionText};
    // A row under the pointer: a third of the selection over the field, its text unchanged.
    return RowColors{Mix(selection, colors.fill, 33), colors.ink};
}

} // namespace

// The cast checks nothing, so a row's item data must be a COutlookTreeFolderInfo pointer or 0.
COutlookTreeFolderInfo* CImportOutlookTreeCtrl::RowInfo(HTREEITEM item) const
{
    return item ? reinterpret_cast<COutlookTreeFolderInfo*>(GetItemData(item)) : nullptr;
}

void CImportOutlookTreeCtrl::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    // The check-box style set again, so the boxes exist for rows inserted from now on.
    ModifyStyle(TVS_CHECKBOXES, 0);
    ModifyStyle(0, TVS_CHECKBOXES | TVS_NOHSCROLL);
    if (const PV_DATA* resources = GetUiResources(); resources && resources->m_imageLists[0])
        SetImageList(resources->m_imageLists[0], TVSIL_NORMAL);
    // The row height is settled before UpdateMetrics, which derives the expander's size from it.
    AdjustTreeItemHeight(m_hWnd);
    UpdateMetrics();
}

void CImportOutlookTreeCtrl::UpdateMetrics()
{
    LOGFONTW face{};
    // The bold font copies the control's own font and changes only the weight. If the control has
    // no font set, none is made here and DrawRow falls back to the regular one.
    if (HFONT own = HFONT(SendMessage(WM_GETFONT)); own && ::GetObjectW(own, sizeof face, &face)) {
        face.lfWeight = FW_BOLD;
        m_boldFont.DeleteObject();
        m_boldFont.CreateFontIndirect(&face);
    }
    // Leaves 3 pixels above and below, caps the side at 17, makes it odd so that it has a middle
    // pixel, and never goes below 9. A 20-pixel row gives 14, then 13; a 30-pixel row gives 24,
    // capped to 17; a 12-pixel row gives 6, then 5, raised to 9.
    int s = std::min(int(GetItemHeight()) - 6, 17);
    if (s % 2 == 0)
        --s;
    m_expanderSize = std::max(s, 9);
}

// The tree sends its notifications to its parent, and the framework offers them back here, which
// keeps the drawing inside the control. TRUE marks the message as answered with *result.
BOOL CImportOutlookTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->hwndFrom == m_hWnd && header->code == UINT(NM_CUSTOMDRAW)) {
            *result = OnCustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
            return TRUE;
        }
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CImportOutlookTreeCtrl::OnCustomDraw(NMTVCUSTOMDRAW& draw)
{
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Below the last row too, the field's colour of the theme.
        RECT client{};
        GetClientRect(&client);
        FillSolid(draw.nmcd.hdc, client, ColorsOfRow(false, false).fill);
        // Asks for a further call per item; without it the item stage below would not be reached.
        return CDRF_NOTIFYITEMDRAW;
    }
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT || IsRectEmpty(&draw.nmcd.rc))
        return CDRF_DODEFAULT;
    const auto item = reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec);
    if (!item)
        return CDRF_DODEFAULT;
    DrawRow(draw.nmcd.hdc, item, draw.nmcd.rc, draw.nmcd.uItemState);
    // Keeps the control from painting its own version over the row just drawn.
    return CDRF_SKIPDEFAULT;
}

void CImportOutlookTreeCtrl::DrawRow(HDC dc, HTREEITEM item, const RECT& row, UINT state)
{
    const bool selected = (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0;
    const bool hot = (state & CDIS_HOT) != 0;
    const RowColors colors = ColorsOfRow(selected, hot);
    FillSolid(dc, row, colors.fill);

    // The parts where the control places them (its clicks find the box there): expander, box, icon,
    // label from right to left, each a small gap from the next.
    RECT label{};
    // TRUE gives the rectangle of the label text alone, and the other parts are measured leftwards
    // from it. With a 16-pixel icon, a 13-pixel box and a gap of 3 at 96 dpi, a label at 100 puts
    // the icon at 81 and the box at 65.
    GetItemRect(item, &label, TRUE);
    const int gap = MulDiv(3, GetScreenDpiX(), 96);
    int iconWidth = 0, iconHeight = 0;
    HIMAGELIST icons = GetImageList(TVSIL_NORMAL);
    if (icons)
        ImageList_GetIconSize(icons, &iconWidth, &iconHeight);
    const SIZE box = GetCheckBoxSize();
    const int iconLeft = label.left - (iconWidth ? iconWidth + gap : 0);
    const int boxLeft = iconLeft - (box.cx + gap);
    const bool folderRow = GetParentItem(item) != nullptr;
    const int top = int(row.top), height = int(row.bottom - row.top);

    if (ItemHasChildren(item)) {
        const int side = m_expanderSize;
        // Measured from the box column on data-file rows too, although they draw no box there.
        const int right = boxLeft - MulDiv(4, GetScreenDpiX(), 96);
        DrawTreeExpander(dc, RECT{right - side, top + (height - side) / 2, right, top + (height - side) / 2 + side},
                         IsExpanded(item), colors.ink);
    }
    RECT text = label;
    if (folderRow) {
        const RECT square{boxLeft, top + (height - int(box.cy)) / 2, boxLeft + int(box.cx),
                          top + (height - int(box.cy)) / 2 + int(box.cy)};
        DrawThemedCheckBox(dc, square, GetCheck(item) ? 1 : 0, IsWindowEnabled() ? 0 : 0x4);
        int image = -1, selectedImage = -1;
        if (icons && GetItemImage(item, image, selectedImage) && image >= 0)
            ImageList_Draw(icons, image, dc, iconLeft, top + (height - iconHeight) / 2, ILD_TRANSPARENT);
    } else {
        // A data file's row has neither box nor icon: its name starts where they would.
        text.left = boxLeft;
    }
    text.left += 2;
    // The text may run to the row's edge, so a name is not cut at the label width the control
    // measured.
    text.right = row.right;
    const bool bold = (GetItemState(item, TVIS_BOLD) & TVIS_BOLD) != 0;
    HFONT font = bold && m_boldFont.GetSafeHandle() ? HFONT(m_boldFont) : HFONT(SendMessage(WM_GETFONT));
    // The device context is the control's, so font, mode and ink are put back below. m_boldFont
    // must not stay selected in it, because UpdateMetrics deletes that font.
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldInk = ::SetTextColor(dc, colors.ink);
    const CString name = GetItemText(item);
    ::DrawTextW(dc, name.GetString(), name.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(dc, oldInk);
    ::SetBkMode(dc, oldMode);
    if (oldFont)
        ::SelectObject(dc, oldFont);
    if (selected && ::GetFocus() == m_hWnd)
        ::DrawFocusRect(dc, &row);
}

// Walks all descendants depth first, leaving the item itself alone. It sets the given state
// instead of toggling, so a mixed subtree ends up uniform.
void CImportOutlookTreeCtrl::SetChildrenCheck(HTREEITEM item, BOOL check)
{
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        SetCheck(child, check);
        SetChildrenCheck(child, check);
    }
}

void CImportOutlookTreeCtrl::ToggleCheck(HTREEITEM item)
{
    if (!item || !GetParentItem(item))
        return;
    const BOOL check = !GetCheck(item);
    SetCheck(item, check);
    // A folder without children also counts as not expanded; the walk then finds nothing to do.
    if (!IsExpanded(item))
        SetChildrenCheck(item, check);
}

bool CImportOutlookTreeCtrl::OnLButtonDown(POINT point)
{
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    // A click on the box is consumed, or the base control would toggle the same box again.
    if (item && (flags & TVHT_ONITEMSTATEICON)) {
        ToggleCheck(item); // a data-file row's box does not react
        return true;
    }
    // A click on the selected row starts from no selection, so the row is chosen again.
    if (item && item == GetSelectedItem())
        SelectItem(nullptr);
    return false;
}

// Runs before the control's own toggle, so the children get the opposite of the row's present
// state. On a checked, collapsed folder they are cleared here, and the control then clears the
// row, for which the key must be passed on.
bool CImportOutlookTreeCtrl::OnSpace()
{
    HTREEITEM item = GetSelectedItem();
    if (!item)
        return false;
    if (!GetParentItem(item))
        return true;
    // The control toggles the row itself after this.
    if (!IsExpanded(item))
        SetChildrenCheck(item, !GetCheck(item));
    return false;
}

LRESULT CImportOutlookTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // The coordinates are signed: a low word of 0xFFFE means -2, not 65534.
        if (OnLButtonDown(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))})) {
            // The base control does not see a consumed click, so the focus has to be taken here.
            SetFocus();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && OnSpace())
            return 0;
        break;
    case kSetCheckMessage:
        // Sets this one row; unlike a click on a collapsed folder, it does not touch the subtree.
        SetCheck(reinterpret_cast<HTREEITEM>(wParam), BOOL(lParam));
        return 0;
    default: break;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}
