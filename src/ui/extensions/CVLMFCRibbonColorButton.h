// CVLMFCRibbonColorButton: the program's ribbon colour button: its pop-up's commands reach the frame
// whose ribbon holds the button (an editor window), not the main window.
#pragma once

#include "featurepack/CMFCRibbonColorButton.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonColorButton : public CMFCRibbonColorButton {
    DECLARE_DYNAMIC(CVLMFCRibbonColorButton)
public:
    CVLMFCRibbonColorButton() = default;
    CVLMFCRibbonColorButton(UINT id, LPCWSTR text, int smallImage, COLORREF color = 0)
        : CMFCRibbonColorButton(id, text, smallImage, color)
    {
    }
    ~CVLMFCRibbonColorButton() override;

    void OnShowPopupMenu() override;
};
