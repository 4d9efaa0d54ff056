// COptionsNavigationTreeCtrl: the options dialog's list of pages (a tree without lines or buttons).
// It draws every row itself: the row filled, the text 6 pixels (at 96 DPI) right of the item's text
// place, single-line and vertically centred, bold for items with children. In the white theme a
// selected row is light blue (177,214,240), a hot one paler (205,230,247), and the focused row has an
// orange frame (255,150,1); otherwise the highlight and frame colours of the system or the theme.
#pragma once

#include "controls/CTreeCtrl.h"
#include "draw/CGdiObject.h"
#include "ui/options/LibraryExport.h"

struct NMTVCUSTOMDRAW;

class QRVN_UIOPTIONS_EXPORT COptionsNavigationTreeCtrl : public CTreeCtrl {
public:
    static constexpr COLORREF kSelectedFill = 0xF0D6B1; // RGB 177,214,240
    static constexpr COLORREF kHotFill = 0xF7E6CD;      // RGB 205,230,247
    static constexpr COLORREF kFocusFrame = 0x0196FF;   // RGB 255,150,1

    COptionsNavigationTreeCtrl() = default;

    // The text height of the bold font plus 7 pixels.
    int GetItemHeightForFont();
    // Answers the custom-draw notification: item-level drawing, each non-empty item drawn here.
    LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw);
    int GetTextIndent() const { return m_indent; }

protected:
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void DrawRow(HDC dc, HTREEITEM item, UINT state);
    CFont m_boldFont;
    int m_indent = 6;
};
