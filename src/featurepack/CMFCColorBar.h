// CMFCColorBar: a bar of colour swatches, in a pop-up or on its own. A colour bar that wants the flat
// manager's background (the folder colour bar) says so through FillsFlat.
#pragma once

#include "featurepack/CMFCPopupMenuBar.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCColorBar : public CMFCPopupMenuBar {
    DECLARE_DYNAMIC(CMFCColorBar)
public:
    CMFCColorBar() = default;

    // TRUE when the flat manager fills the bar: with the menu background when themed, else with the
    // window colour. FALSE leaves the bar to the framework.
    virtual BOOL FillsFlat(BOOL& themed) const
    {
        themed = FALSE;
        return FALSE;
    }
};
