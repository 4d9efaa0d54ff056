// CCustomizeViewAgendaPage: the agenda view's customization page (74): how many days the agenda shows
// ("MDN": 7, 14, 30, 60 or 90). Another stored count is shown as it is in a disabled box, logged, and
// never written.
#pragma once

#include "ui/options/CCustomizeViewBasePage.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeViewAgendaPage : public CCustomizeViewBasePage {
public:
    static constexpr UINT kTemplateId = 30975;
    static constexpr int kShowAs = 1865;

    CCustomizeViewAgendaPage();

    BOOL OnInitDialog() override;
    BOOL LoadSettings() override;
    BOOL SaveSettings() override;
    BOOL Validate() override;
};
