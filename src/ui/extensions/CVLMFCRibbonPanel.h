// CVLMFCRibbonPanel: the program's ribbon panel: a disabled element under the pointer counts as none,
// and a change of the panel's own highlight redraws only the elements whose highlight changed.
#pragma once

#include "featurepack/CMFCRibbonMainPanel.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonPanel : public CMFCRibbonPanel {
    DECLARE_DYNCREATE(CVLMFCRibbonPanel)
public:
    CVLMFCRibbonPanel() = default;
    explicit CVLMFCRibbonPanel(LPCWSTR name) : CMFCRibbonPanel(name) {}

protected:
    CMFCRibbonBaseElement* HighlightTarget(CPoint point) override;
    void OnPanelHighlightChanged() override {}
};

// CVLMFCRibbonMainPanel: the application menu's panel, its items flush with its left edge and one
// pixel below its top.
class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonMainPanel : public CMFCRibbonMainPanel {
    DECLARE_DYNCREATE(CVLMFCRibbonMainPanel)
public:
    CVLMFCRibbonMainPanel();
    explicit CVLMFCRibbonMainPanel(LPCWSTR name);

    using CMFCRibbonMainPanel::Reposition;
    CSize Reposition(HDC dc, CPoint topLeft) override;
    // A line across the menu between groups of items.
    void AddSeparator() { Add(new CMFCRibbonSeparator(TRUE)); }
};
