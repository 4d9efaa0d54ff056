// CPrintOptionsMemoPage: the memo style's page: its two fonts.
#pragma once

#include "ui/printing/CPrintOptionsBasePage.h"

class QRVN_UIPRINTING_EXPORT CPrintOptionsMemoPage : public CPrintOptionsBasePage {
public:
    static constexpr UINT kTemplateId = 30849;
    CPrintOptionsMemoPage(int style, int sourceKind) : CPrintOptionsBasePage(style, sourceKind, kTemplateId) {}
};
