// CVLMFCRibbonComboBox: the program's ribbon combo box: while the "ODS" switch is on its list drops in
// the program's own list window, with the same items and selection.
#pragma once

#include "featurepack/CMFCRibbonComboBox.h"
#include "ui/extensions/CVLMFCDropDownListBox.h"
#include "ui/extensions/LibraryExport.h"

#include <memory>

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonComboBox : public CMFCRibbonComboBox {
    DECLARE_DYNCREATE(CVLMFCRibbonComboBox)
public:
    CVLMFCRibbonComboBox() = default;
    CVLMFCRibbonComboBox(UINT id, BOOL hasEditBox = TRUE, int width = -1, LPCWSTR label = nullptr, int image = -1)
        : CMFCRibbonComboBox(id, hasEditBox, width, label, image)
    {
    }
    ~CVLMFCRibbonComboBox() override;

    void DropDownList() override;
    // The program's list while it is (or was last) dropped; null before.
    CVLMFCDropDownListBox* GetDropList() const { return m_pList.get(); }

private:
    std::unique_ptr<CVLMFCDropDownListBox> m_pList;
};
