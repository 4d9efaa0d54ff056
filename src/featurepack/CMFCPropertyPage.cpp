/*
 * Defines the run-time class information of CMFCPropertyPage, with CPropertyPage as its base.
 */
#include "featurepack/CMFCPropertyPage.h"

IMPLEMENT_DYNAMIC(CMFCPropertyPage, CPropertyPage)
