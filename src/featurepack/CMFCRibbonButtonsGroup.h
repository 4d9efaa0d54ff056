// CMFCRibbonButtonsGroup: a row of small ribbon buttons drawn as one group; the quick-access tool
// bar is one.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonButtonsGroup : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonButtonsGroup)
public:
    explicit CMFCRibbonButtonsGroup(BOOL quickAccessToolBar = FALSE) : m_bQuickAccess(quickAccessToolBar) {}

    BOOL IsQuickAccessToolBar() const { return m_bQuickAccess; }

private:
    BOOL m_bQuickAccess;
};
