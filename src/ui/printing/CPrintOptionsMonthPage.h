// CPrintOptionsMonthPage: the monthly style's page: one or two pages a month ("P2"), the full month or
// a number of weeks a page ("MO", "SW"), all days, weekdays or weekends ("VWD", "VWE"), week numbers
// ("SWN") and equal column widths ("ECW", only meaningful with two pages a month).
#pragma once

#include "ui/printing/CPrintOptionsBasePage.h"

class QRVN_UIPRINTING_EXPORT CPrintOptionsMonthPage : public CPrintOptionsBasePage {
public:
    static constexpr UINT kTemplateId = 30840;
    static constexpr int kLayout = 1008, kWeeks = 1006, kDays = 1116, kWeekNumbers = 1138, kSameWidth = 1546;

    CPrintOptionsMonthPage(int style, int sourceKind) : CPrintOptionsBasePage(style, sourceKind, kTemplateId) {}

    BOOL LoadPage() override;
    BOOL SavePage() override;
    BOOL ValidatePage() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int Selection(int id) const;
    void EnableSameWidth();
};
