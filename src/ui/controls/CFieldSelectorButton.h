// CFieldSelectorButton: a push button of the contact editor's field groups that shows the name of
// the field it selects, left-aligned, with a drop-down arrow at its right edge.
#pragma once

#include "ui/controls/CCustomButton.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CFieldSelectorButton : public CCustomButton {
    DECLARE_DYNAMIC(CFieldSelectorButton)
public:
    CFieldSelectorButton() { m_nTextAlign = 0; }

    LRESULT OnCustomDraw(NMCUSTOMDRAW* draw, LRESULT* result) override;

    int m_nFieldIndex = -1; // the field the button selects now, kept by the owner
    BOOL m_bShowArrow = TRUE;
};
