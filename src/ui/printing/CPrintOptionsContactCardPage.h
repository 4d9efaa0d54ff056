// CPrintOptionsContactCardPage: the card style's page: its two fonts.
#pragma once

#include "ui/printing/CPrintOptionsBasePage.h"

class QRVN_UIPRINTING_EXPORT CPrintOptionsContactCardPage : public CPrintOptionsBasePage {
public:
    static constexpr UINT kTemplateId = 30936;
    CPrintOptionsContactCardPage(int style, int sourceKind) : CPrintOptionsBasePage(style, sourceKind, kTemplateId) {}
};
