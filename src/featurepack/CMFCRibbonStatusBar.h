// CMFCRibbonStatusBar: the status bar in the ribbon's look, with its main and extended areas. In its
// compact layout its separators reach 2 pixels below their place, else 5.
#pragma once

#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonStatusBar : public CMFCRibbonBar {
    DECLARE_DYNAMIC(CMFCRibbonStatusBar)
public:
    CMFCRibbonStatusBar() = default;

    BOOL IsCompactLayout() const { return m_bCompactLayout; }
    void SetCompactLayout(BOOL on) { m_bCompactLayout = on; }

private:
    BOOL m_bCompactLayout = TRUE;
};
