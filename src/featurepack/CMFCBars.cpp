// The run-time classes of the framework's bars.
#include "featurepack/CMFCColorBar.h"
#include "featurepack/CMFCMenuBar.h"
#include "featurepack/CMFCOutlookBarToolBar.h"

// Each entry names the direct base class; run-time type checks climb these links, so they must
// match the C++ inheritance.
IMPLEMENT_DYNAMIC(CBasePane, CWnd)
IMPLEMENT_DYNAMIC(CMFCToolBar, CBasePane)
IMPLEMENT_DYNAMIC(CMFCMenuBar, CMFCToolBar)
IMPLEMENT_DYNAMIC(CMFCPopupMenuBar, CMFCToolBar)
IMPLEMENT_DYNAMIC(CMFCColorBar, CMFCPopupMenuBar)
IMPLEMENT_DYNAMIC(CMFCOutlookBarToolBar, CMFCToolBar)
