// CMFCOutlookBarToolBar: the tool bar of the Outlook bar's pages; the bar beneath it shows through.
#pragma once

#include "featurepack/CMFCToolBar.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCOutlookBarToolBar : public CMFCToolBar {
    DECLARE_DYNAMIC(CMFCOutlookBarToolBar)
public:
    CMFCOutlookBarToolBar() = default;
};
