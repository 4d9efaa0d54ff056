// CCustomComboBoxShowTimeAsCtrl: a drop-down list of the four show-time-as values of an event
// ("Free", "Tentative", "Busy", "Out of Office", item data 1 to 4), each with its free/busy swatch.
#pragma once

#include "ui/controls/CPictureComboBox.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CCustomComboBoxShowTimeAsCtrl : public CPictureComboBox {
    DECLARE_DYNAMIC(CCustomComboBoxShowTimeAsCtrl)
public:
    CCustomComboBoxShowTimeAsCtrl() = default;

    void FillList() override;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
};
