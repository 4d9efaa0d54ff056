// CMFCToolBar: a bar of buttons. The menu bar, pop-up menus, colour bars and the Outlook bar's tool
// bar are tool bars too.
#pragma once

#include "featurepack/CBasePane.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCToolBar : public CBasePane {
    DECLARE_DYNAMIC(CMFCToolBar)
public:
    CMFCToolBar() = default;
};
