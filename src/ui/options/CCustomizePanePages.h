// The pages of the main window's pane sheets whose only setting is the pane's font: the navigation
// pane ("Nav", 9 points by default, sizes from 8 in the font dialog) and the preview pane ("Preview").
#pragma once

#include "ui/options/CCustomizeViewBasePage.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeNavigationPanePage : public CCustomizeViewBasePage {
public:
    static constexpr UINT kTemplateId = 30923;
    CCustomizeNavigationPanePage() : CCustomizeViewBasePage(kTemplateId, 55) {}
};

class QRVN_UIOPTIONS_EXPORT CCustomizePreviewPanePage : public CCustomizeViewBasePage {
public:
    static constexpr UINT kTemplateId = 30965;
    CCustomizePreviewPanePage() : CCustomizeViewBasePage(kTemplateId, 56) {}
};
