// CCustomComboBoxThemePicker: a drop-down list of the program's colour themes, each entry filled
// with its theme colour (item data: the theme's key colour), optionally ending with "Custom...",
// which opens the colour dialog and keeps the colour chosen as its data.
#pragma once

#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CCustomComboBoxThemePicker : public CCustomComboBox {
    DECLARE_DYNAMIC(CCustomComboBoxThemePicker)
public:
    CCustomComboBoxThemePicker() = default;

    // The 25 themes in the table's order, then "Custom..." (the window colour) when allowed; rows as
    // high as the text and a margin that grows with the DPI.
    void Fill(BOOL allowCustom);
    // Selects the theme of the colour; an unknown colour selects the last entry ("Custom..." takes the
    // colour when custom colours are allowed).
    void SelectTheme(COLORREF color);
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    void OnSelChange();

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bCustomAllowed = FALSE;
};
