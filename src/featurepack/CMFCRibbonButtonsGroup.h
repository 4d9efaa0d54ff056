// CMFCRibbonButtonsGroup: a row of small ribbon buttons drawn as one group; the quick-access tool
// bar is one.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/CMFCToolBarImages.h"

#include <memory>
#include <vector>

class QRVN_FEATUREPACK_EXPORT CMFCRibbonButtonsGroup : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonButtonsGroup)
public:
    explicit CMFCRibbonButtonsGroup(BOOL quickAccessToolBar = FALSE) : m_bQuickAccess(quickAccessToolBar) {}

    BOOL IsQuickAccessToolBar() const { return m_bQuickAccess; }

    // Takes the button over.
    void AddButton(CMFCRibbonBaseElement* button);
    void RemoveButton(int index);
    int GetCount() const { return int(m_arButtons.size()); }
    CMFCRibbonBaseElement* GetButton(int i) const { return m_arButtons[size_t(i)].get(); }
    void RemoveAll() { m_arButtons.clear(); }

    // The buttons side by side, each at its compact size.
    CSize GetRegularSize(HDC dc) override;
    void OnAfterChangeRect(HDC dc) override;
    void OnDraw(HDC dc) override;
    CMFCRibbonBaseElement* HitTest(CPoint point) override;
    void SetParentsOfButtons(CMFCRibbonBar* bar);
    // The images the group's buttons draw (a group of its own images).
    CMFCToolBarImages& GetImages() { return m_Images; }

protected:
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_arButtons;
    CMFCToolBarImages m_Images;

private:
    BOOL m_bQuickAccess;
};
