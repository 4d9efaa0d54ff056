/*
 * Lists the show-time-as values and paints each with a square sample before its text; the value
 * kept as item data selects the sample.
 */
#include "core/windowing/WindowHelpers.h"
#include "ui/controls/CCustomComboBoxShowTimeAsCtrl.h"

#include "items/CEventObj.h"
#include "platform/window/SystemColors.h"
#include "ui/common/InterfaceResources.h"

IMPLEMENT_DYNAMIC(CCustomComboBoxShowTimeAsCtrl, CPictureComboBox)

void CCustomComboBoxShowTimeAsCtrl::FillList()
{
    ResetContent();
    for (int value = kShowTimeAsFree; value <= kShowTimeAsOutOfOffice; ++value)
        SetItemData(AddString(GetShowTimeAsText(value)), uintptr_t(value));
}

void CCustomComboBoxShowTimeAsCtrl::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    PrepareItem(*drawItem);
    if (int(drawItem->itemID) != -1) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        GetComboBoxInfo(&info);
        // The size comes from the closed field and not from the row being drawn, so samples in the
        // list and in the field are equally large.
        const int h = RectHeight(info.rcItem);
        int side = 2 * h / 3;
        // An even remainder centres the sample exactly: for a height of 19, 2 * 19 / 3 is 12,
        // which leaves 7, so the side becomes 13 and leaves 3 above and below.
        if ((h - side) % 2)
            ++side;
        const bool field = (drawItem->itemState & ODS_COMBOBOXEDIT) != 0;
        const int x0 = ScaleWidthToScreen(field ? 2 : 4);
        const int y = drawItem->rcItem.top + (RectHeight(drawItem->rcItem) - side) / 2;
        DrawShowTimeAsSample(drawItem->hDC, int(drawItem->itemData), drawItem->rcItem.left + x0, y, side, side,
                             GetSysColor(COLOR_BTNTEXT));
        DRAWITEMSTRUCT label = *drawItem;
        DrawLabel(label, drawItem->rcItem.left + 2 * x0 + side + (field ? 2 : 0));
    }
    DrawFocus(*drawItem);
}
