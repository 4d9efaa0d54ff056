// CCustomizeViewContactCardsPage: the business-card view's page (61): only the sort order can change
// there; its font is shown disabled and written back as it was loaded.
#pragma once

#include "ui/options/CCustomizeViewTablePage.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeViewContactCardsPage : public CCustomizeViewTablePage {
public:
    static constexpr UINT kCardsTemplateId = 30943;

    CCustomizeViewContactCardsPage(int viewKind, CBaseTable* cards);

    BOOL OnInitDialog() override;
    BOOL LoadSettings() override;
    BOOL SaveSettings() override;
};
