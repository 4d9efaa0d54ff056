// CMFCRibbonStatusBarPane: a pane of the ribbon status bar, in its main area or its extended area
// on the right.
#pragma once

#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonStatusBarPane : public CMFCRibbonButton {
    DECLARE_DYNAMIC(CMFCRibbonStatusBarPane)
public:
    CMFCRibbonStatusBarPane() = default;

    BOOL IsExtended() const { return m_bIsExtended; }
    void SetExtended(BOOL on) { m_bIsExtended = on; }

private:
    BOOL m_bIsExtended = FALSE;
};
