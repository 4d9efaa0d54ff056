// CVLMFCRibbonComboBox: the program's ribbon combo box: while the "ODS" switch is on its list drops in
// the program's own list window, with the same items and selection. Its edit window is the program's
// (the flat manager's field colours); losing the ribbon's keyboard focus gives the window focus back
// to the ribbon or the menu it sits in, and never takes it from another application's window.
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
    CMFCRibbonRichEditCtrl* CreateEdit(DWORD style, CWnd* parent) override;
    void OnAfterChangeRect(HDC dc) override;
    void OnSetFocus(BOOL on) override;
    BOOL StartEditing() override;
    // The program's list while it is (or was last) dropped; null before.
    CVLMFCDropDownListBox* GetDropList() const { return m_pList.get(); }

private:
    // The manager's colours given to the edit window the first time it exists after a layout.
    void ColorEditOnce();

    std::unique_ptr<CVLMFCDropDownListBox> m_pList;
    BOOL m_bColorsSet = FALSE;
};
