// CPictureComboBox: what the priority and show-time-as pickers share: a fixed list they fill
// themselves when created or subclassed, rows tall enough for a 16-pixel picture, and the item
// colours of the themed combo.
#pragma once

#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CPictureComboBox : public CCustomComboBox {
    DECLARE_DYNAMIC(CPictureComboBox)
public:
    using CCustomComboBox::Create;
    // Creates the combo box and fills its list.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void FillList() = 0;

protected:
    CPictureComboBox() = default;
    void PreSubclassWindow() override;
    // Fills the item rectangle with the item's background and sets the DC's colours for its text.
    void PrepareItem(const DRAWITEMSTRUCT& drawItem);
    // The text from x, centred vertically on its height (lifted by one pixel in the selection field),
    // opaque and clipped to the item.
    void DrawLabel(const DRAWITEMSTRUCT& drawItem, int x);
    // The focus rectangle of the system look (no colour set).
    void DrawFocus(const DRAWITEMSTRUCT& drawItem);
};
