// CVLMFCRibbonPanel: the program's ribbon panel: a disabled element under the pointer counts as none,
// and a change of the panel's own highlight redraws only the elements whose highlight changed.
#pragma once

#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonSeparator.h"

class CVLMFCRibbonPanel : public CMFCRibbonPanel {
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
class CVLMFCRibbonMainPanel : public CMFCRibbonPanel {
    DECLARE_DYNCREATE(CVLMFCRibbonMainPanel)
public:
    CVLMFCRibbonMainPanel();

    // The menu's items laid out one under the other from the margins.
    CSize Reposition(HDC dc, CPoint topLeft);
    void AddSeparator() { Add(new CMFCRibbonSeparator(TRUE)); }
    CSize m_szMargin{0, 0};
    int m_nTopMargin = 1;
};
