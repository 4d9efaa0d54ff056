// CMFCToolBar: a bar of buttons. The menu bar, pop-up menus, colour bars and the Outlook bar's tool
// bar are tool bars too.
#pragma once

#include "featurepack/CBasePane.h"

class CMFCToolBar : public CBasePane {
    DECLARE_DYNAMIC(CMFCToolBar)
public:
    CMFCToolBar() = default;
};
