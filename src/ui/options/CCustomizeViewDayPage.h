// CCustomizeViewDayPage: the customization page of the day, work-week and full-week views (68, 69, 70):
// the days a day view shows ("MDN", 1 to 14; the week views show their own single entry), the time
// scale ("TimeScale", 5 to 60 minutes as entry 0 to 5), working hours only ("WTO") and week numbers
// ("SWN"). OK always makes the view read its items again.
#pragma once

#include "ui/options/CCustomizeViewBasePage.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeViewDayPage : public CCustomizeViewBasePage {
public:
    static constexpr UINT kTemplateId = 30851;
    static constexpr int kTimeScale = 1114, kShowAs = 1410, kWorkHoursOnly = 1343, kWeekNumbers = 1123, kWrapText = 1473;

    explicit CCustomizeViewDayPage(int viewKind = 68);

    BOOL OnInitDialog() override;
    BOOL LoadSettings() override;
    BOOL SaveSettings() override;
    BOOL Validate() override;
};
