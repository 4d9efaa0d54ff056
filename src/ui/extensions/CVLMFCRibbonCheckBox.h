// CVLMFCRibbonCheckBox: the program's ribbon check box: its box scales with the DPI (16 pixels at
// 96); the framework's check box draws it through the visual manager.
#pragma once

#include "featurepack/CMFCRibbonComboBox.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonCheckBox : public CMFCRibbonCheckBox {
    DECLARE_DYNCREATE(CVLMFCRibbonCheckBox)
public:
    CVLMFCRibbonCheckBox() = default;
    CVLMFCRibbonCheckBox(UINT id, LPCWSTR text) : CMFCRibbonCheckBox(id, text) {}

    int GetBoxSize() const override;
};
