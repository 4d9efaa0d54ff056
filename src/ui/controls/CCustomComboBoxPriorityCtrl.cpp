/*
 * Lists the five priorities and paints each row as a mark followed by its text. FillList stores
 * the priority as item data, DrawItem turns it into a mark number with MarkOf, and DrawMark splits
 * that number into level and light or dark colouring. MarkOf and DrawMark are static and must
 * agree on this numbering.
 */
#include "core/windowing/WindowHelpers.h"
#include "ui/controls/CCustomComboBoxPriorityCtrl.h"

#include "draw/FlatShapes.h"
#include "items/CTaskObj.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCustomComboBoxPriorityCtrl, CPictureComboBox)

// The priority mark (the program's own flat picture): two, one or no arrows up in red for urgent,
// high and normal (a short bar), one or two down in blue for low and lowest; lighter on a dark
// window background.
void CCustomComboBoxPriorityCtrl::DrawMark(HDC dc, const RECT& cell, int image, COLORREF background, bool disabled)
{
    // Undoes the numbering of MarkOf: 8 is level 3 (high) in the lighter colours for a dark
    // window.
    const bool dark = image >= 5;
    const int level = image % 5; // 4 urgent ... 0 lowest
    COLORREF ink = level >= 3 ? (dark ? RGB(255, 110, 100) : RGB(200, 30, 30))
                   : level == 2 ? (dark ? RGB(170, 170, 170) : RGB(110, 110, 110))
                                : (dark ? RGB(110, 170, 255) : RGB(30, 90, 200));
    if (disabled)
        ink = MixColors(ink, background, 75);
    // The chevron's size follows the cell rather than the screen: a cell 16 pixels high counts as
    // 96 DPI, one of 32 as 192.
    const int dpi = MulDiv(RectHeight(cell), 96, 16);
    if (level == 2) {
        // The bar takes the middle half of the width and an eighth of the height, at least 2
        // pixels: 2 in a cell of 16, 3 in one of 24.
        const int thick = std::max(2, RectHeight(cell) / 8);
        const int middle = (cell.top + cell.bottom) / 2;
        FillSolid(dc, RECT{cell.left + RectWidth(cell) / 4, middle - thick / 2, cell.right - RectWidth(cell) / 4,
                           middle - thick / 2 + thick},
                  ink);
        return;
    }
    const ChevronDirection way = level >= 3 ? ChevronDirection::Up : ChevronDirection::Down;
    const bool twice = level == 4 || level == 0;
    const int half = RectHeight(cell) / 2;
    if (!twice) {
        FillChevron(dc, cell, way, ink, dpi);
        return;
    }
    // The two arrows overlap slightly to look like one mark. In a cell 16 high they cover rows 1
    // to 9 and 7 to 15.
    FillChevron(dc, RECT{cell.left, cell.top + 1, cell.right, cell.top + half + 1}, way, ink, dpi);
    FillChevron(dc, RECT{cell.left, cell.top + half - 1, cell.right, cell.bottom - 1}, way, ink, dpi);
}

int CCustomComboBoxPriorityCtrl::MarkOf(int priority, COLORREF window)
{
    if (priority < 1 || priority > 5)
        return -1;
    // Priority 2 gives 3, or 8 on a dark window.
    return 5 - priority + (IsDarkColor(window) ? 5 : 0);
}

void CCustomComboBoxPriorityCtrl::FillList()
{
    ResetContent();
    for (int priority = 1; priority <= 5; ++priority)
        SetItemData(AddString(GetPriorityText(priority)), uintptr_t(priority));
}

void CCustomComboBoxPriorityCtrl::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    PrepareItem(*drawItem);
    if (int(drawItem->itemID) != -1) {
        // The choice of light or dark marks follows the window colour, also for a selected row.
        const int image = MarkOf(int(drawItem->itemData), m_pColors ? m_pColors->window : GetSysColor(COLOR_WINDOW));
        const bool field = (drawItem->itemState & ODS_COMBOBOXEDIT) != 0;
        const int size = ScaleWidthToScreen(16);
        const int x = drawItem->rcItem.left + ScaleWidthToScreen(field ? 1 : 3);
        const int y = drawItem->rcItem.top + (RectHeight(drawItem->rcItem) - size) / 2;
        if (image >= 0)
            DrawMark(drawItem->hDC, RECT{x, y, x + size, y + size}, image, GetBkColor(drawItem->hDC),
                             (drawItem->itemState & ODS_DISABLED) != 0);
        // The label's position doesn't depend on the mark, so the texts line up even where an item
        // has none.
        DrawLabel(*drawItem, x + size + ScaleWidthToScreen(3));
    }
    DrawFocus(*drawItem);
}
