// CPrintOptionsWeekCalendarPage: the weekly calendar style's page: the daily page's hours with a
// choice of the work week ("WW" 1) or the full week in place of the number of days.
#pragma once

#include "ui/printing/CPrintOptionsDayPage.h"

class QRVN_UIPRINTING_EXPORT CPrintOptionsWeekCalendarPage : public CPrintOptionsDayPage {
public:
    static constexpr UINT kTemplateId = 30902;
    CPrintOptionsWeekCalendarPage(int style, int sourceKind) : CPrintOptionsDayPage(style, sourceKind, kTemplateId) {}

protected:
    void LoadDays(const CString& section) override;
    void SaveDays(const CString& section) override;
};
