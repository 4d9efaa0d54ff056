// The run-time classes of the ribbon's elements.
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCaptionButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonContextCaption.h"
#include "featurepack/CMFCRibbonEdit.h"
#include "featurepack/CMFCRibbonGalleryIcon.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonPanelMenuBar.h"
#include "featurepack/CMFCRibbonStatusBar.h"
#include "featurepack/CMFCRibbonStatusBarPane.h"

// Defines the run-time class record of each ribbon type listed, linking it to the record of its
// base, which is what IsKindOf and dynamic downcasts walk. The second argument must therefore name
// the base given in the class declaration, and each DECLARE_DYNAMIC needs one such definition in
// the program. IMPLEMENT_DYNAMIC, unlike IMPLEMENT_DYNCREATE, gives no creation of objects by
// class name.
IMPLEMENT_DYNAMIC(CMFCRibbonBaseElement, CObject)
IMPLEMENT_DYNAMIC(CMFCRibbonButton, CMFCRibbonBaseElement)
IMPLEMENT_DYNAMIC(CMFCRibbonEdit, CMFCRibbonButton)
IMPLEMENT_DYNAMIC(CMFCRibbonTab, CMFCRibbonBaseElement)
IMPLEMENT_DYNAMIC(CMFCRibbonCategory, CObject)
IMPLEMENT_DYNAMIC(CMFCRibbonPanel, CObject)
IMPLEMENT_DYNAMIC(CMFCRibbonBar, CBasePane)
IMPLEMENT_DYNAMIC(CMFCRibbonCaptionButton, CMFCRibbonBaseElement)
IMPLEMENT_DYNAMIC(CMFCRibbonContextCaption, CMFCRibbonBaseElement)
IMPLEMENT_DYNAMIC(CMFCRibbonGalleryIcon, CMFCRibbonBaseElement)
IMPLEMENT_DYNAMIC(CMFCRibbonStatusBarPane, CMFCRibbonButton)
IMPLEMENT_DYNAMIC(CMFCRibbonButtonsGroup, CMFCRibbonBaseElement)
IMPLEMENT_DYNAMIC(CMFCRibbonPanelMenuBar, CMFCPopupMenuBar)
IMPLEMENT_DYNAMIC(CMFCRibbonStatusBar, CMFCRibbonBar)
