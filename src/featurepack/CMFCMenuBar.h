// CMFCMenuBar: the main window's menu bar.
#pragma once

#include "featurepack/CMFCToolBar.h"

class CMFCMenuBar : public CMFCToolBar {
    DECLARE_DYNAMIC(CMFCMenuBar)
public:
    CMFCMenuBar() = default;
};
