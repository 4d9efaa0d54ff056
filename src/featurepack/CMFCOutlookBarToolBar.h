// CMFCOutlookBarToolBar: the tool bar of the Outlook bar's pages; the bar beneath it shows through.
#pragma once

#include "featurepack/CMFCToolBar.h"

class CMFCOutlookBarToolBar : public CMFCToolBar {
    DECLARE_DYNAMIC(CMFCOutlookBarToolBar)
public:
    CMFCOutlookBarToolBar() = default;
};
