// CVLMFCRibbonCheckBox: the program's ribbon check box: its box scales with the DPI (16 pixels at
// 96) and shows checked only when the element is checked, not while it is pressed.
#pragma once

#include "featurepack/CMFCRibbonComboBox.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonCheckBox : public CMFCRibbonCheckBox {
    DECLARE_DYNCREATE(CVLMFCRibbonCheckBox)
public:
    CVLMFCRibbonCheckBox() = default;
    CVLMFCRibbonCheckBox(UINT id, LPCWSTR text) : CMFCRibbonCheckBox(id, text) {}

    int GetBoxSize() const override;
    void OnDraw(HDC dc) override;
    // The box's rectangle in the element.
    CRect GetBoxRect() const;
    // 0 clear, 1 checked, 2 indeterminate.
    void SetCheckState(int state) { m_nCheckState = state; m_bIsChecked = state != 0; }
    int GetCheckState() const { return m_bIsChecked ? (m_nCheckState ? m_nCheckState : 1) : 0; }

private:
    int m_nCheckState = 0;
};
