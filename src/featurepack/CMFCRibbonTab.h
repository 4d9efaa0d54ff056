// CMFCRibbonTab: the tab of a ribbon category. It is dropped down while its category is shown as a
// popup below a minimized ribbon.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonTab : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonTab)
public:
    CMFCRibbonTab() = default;
};
