// CVLMFCRibbonCategory: the program's ribbon category: its panels are the program's, and it owns
// the icons of their collapsed-state buttons, which the owning windows hand over.
#pragma once

#include "featurepack/CMFCRibbonCategory.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonCategory : public CMFCRibbonCategory {
    DECLARE_DYNCREATE(CVLMFCRibbonCategory)
public:
    CVLMFCRibbonCategory() = default;
    ~CVLMFCRibbonCategory() override;

    // A panel of the program's class with the name (the icon is not used); null for a null name.
    CMFCRibbonPanel* AddPanel(LPCWSTR name, HICON icon = nullptr, CRuntimeClass* runtimeClass = nullptr);
};
