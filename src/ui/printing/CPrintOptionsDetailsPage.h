// CPrintOptionsDetailsPage: the details style's page: the fonts and whether notes print (no colour mode, no times).
#pragma once

#include "ui/printing/CPrintOptionsBasePage.h"

class QRVN_UIPRINTING_EXPORT CPrintOptionsDetailsPage : public CPrintOptionsBasePage {
public:
    static constexpr UINT kTemplateId = 30848;
    CPrintOptionsDetailsPage(int style, int sourceKind) : CPrintOptionsBasePage(style, sourceKind, kTemplateId) {}
};
