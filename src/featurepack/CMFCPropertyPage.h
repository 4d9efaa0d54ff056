// CMFCPropertyPage: the framework's feature-pack property page, the base of the program's pages that
// the visual manager draws (a page of the options dialog). It behaves as the standard page.
#pragma once

#include "controls/CPropertyPage.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CMFCPropertyPage)
public:
    explicit CMFCPropertyPage(UINT templateId, LPCWSTR caption = nullptr) : CPropertyPage(templateId, caption) {}
};
