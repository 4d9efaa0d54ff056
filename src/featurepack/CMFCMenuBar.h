// CMFCMenuBar: the main window's menu bar.
#pragma once

#include "featurepack/CMFCToolBar.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCMenuBar : public CMFCToolBar {
    DECLARE_DYNAMIC(CMFCMenuBar)
public:
    CMFCMenuBar() = default;
};
