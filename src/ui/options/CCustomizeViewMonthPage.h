// CCustomizeViewMonthPage: the month view's customization page (73): the weeks shown ("SM" 0 for the
// full month, else "SW" weeks, 1 to 10), the days ("VWD" and "VWE": all days, weekdays or weekends
// only), dates in bold ("BCD"), week numbers ("SWN"), shaded weekends ("SWD") and alternating months
// ("SAM"), and wrapped text ("WT", which alone lets notes show). OK always reloads the view's items.
#pragma once

#include "ui/options/CCustomizeViewBasePage.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeViewMonthPage : public CCustomizeViewBasePage {
public:
    static constexpr UINT kTemplateId = 30854;
    static constexpr int kDays = 1116, kWeeks = 1411, kBoldDates = 1559, kWeekNumbers = 1123, kShadeWeekends = 1412,
                         kShadeMonths = 1560, kWrapText = 1473;

    CCustomizeViewMonthPage();

    BOOL OnInitDialog() override;
    BOOL LoadSettings() override;
    BOOL SaveSettings() override;
    BOOL Validate() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Notes show only with wrapped text.
    void ApplyWrapRule();
};
