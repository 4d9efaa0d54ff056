/*
 * Fills the list whether the control is created or attached to an existing window, and supplies
 * the drawing steps for one owner-drawn row. PrepareItem must run before DrawLabel, because the
 * label's opaque text uses the colours it leaves in the DC. DrawFocus belongs last, since either
 * of the others would paint over its rectangle.
 */
#include "ui/controls/CPictureComboBox.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "framework/CDialog.h"
#include "framework/CDialogBar.h"
#include "framework/DialogManager.h"
#include "platform/window/SystemColors.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPictureComboBox, CCustomComboBox)

BOOL CPictureComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CCustomComboBox::Create(style, rect, parent, id))
        return FALSE;
    FillList();
    return TRUE;
}

void CPictureComboBox::PreSubclassWindow()
{
    CCustomComboBox::PreSubclassWindow();
    CWnd* parent = GetParent();
    if (parent && (parent->IsKindOf(RUNTIME_CLASS(CDialog)) || parent->IsKindOf(RUNTIME_CLASS(CDialogBar)))) {
        RECT units{0, 0, 50, 11};
        ::MapDialogRect(parent->m_hWnd, &units);
        // Index 0 stands for all list rows unless the combo has variable row heights. If 11 dialog
        // units map to 18 pixels, 16 remain, and a picture scaled to 16 needs 19, so the row
        // becomes 19 high.
        SetItemHeight(0, UINT(std::max(int(units.bottom) - 2, ScaleWidthToScreen(16) + 3)));
    }
    FillList();
}

void CPictureComboBox::PrepareItem(const DRAWITEMSTRUCT& drawItem)
{
    // A disabled field keeps the disabled face of the closed combo around it, so that it does not
    // show as a box of its own.
    COLORREF text = 0, background = 0;
    ItemColors(drawItem, text, background);
    FillSolid(drawItem.hDC, drawItem.rcItem, background);
    SetTextColor(drawItem.hDC, text);
    SetBkColor(drawItem.hDC, background);
}

void CPictureComboBox::DrawLabel(const DRAWITEMSTRUCT& drawItem, int x)
{
    CString label;
    GetLBText(int(drawItem.itemID), label);
    SIZE extent{};
    GetTextExtentPoint32W(drawItem.hDC, label, label.GetLength(), &extent);
    const bool field = (drawItem.itemState & ODS_COMBOBOXEDIT) != 0;
    // With a row 19 high and text 13 high the offset is 3, or 2 in the selection field.
    const int y = drawItem.rcItem.top + (RectHeight(drawItem.rcItem) - extent.cy) / 2 - (field ? 1 : 0);
    // Opaque from the text on: the picture before it stays.
    const RECT area{x, drawItem.rcItem.top, drawItem.rcItem.right, drawItem.rcItem.bottom};
    ExtTextOutW(drawItem.hDC, x, y, ETO_CLIPPED | ETO_OPAQUE, &area, label, UINT(label.GetLength()), nullptr);
}

void CPictureComboBox::DrawFocus(const DRAWITEMSTRUCT& drawItem)
{
    if (!(drawItem.itemState & ODS_FOCUS) || m_pColors)
        return;
    // The dotted pattern depends on the DC's colours, so black on white is set for it and the
    // item's colours are put back afterwards.
    const COLORREF oldText = SetTextColor(drawItem.hDC, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(drawItem.hDC, RGB(255, 255, 255));
    DrawFocusRect(drawItem.hDC, &drawItem.rcItem);
    SetTextColor(drawItem.hDC, oldText);
    SetBkColor(drawItem.hDC, oldBack);
}
