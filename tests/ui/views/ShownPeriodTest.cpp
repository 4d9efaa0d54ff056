// The shown period of a calendar view: its read range stays within the calendar's limits, its day
// count is whole days whatever the time of day, and the navigator is handed its anchor, unit and days.
#include "ui/views/CShownPeriod.h"

#include "items/views/CReloadDatePickerParams.h"

#include <gtest/gtest.h>

namespace {

CShownPeriod Period(const COleDateTime& start, double days, int kind = 1)
{
    CShownPeriod period;
    period.start = period.anchor = start;
    period.end = start + COleDateTimeSpan(days);
    period.kind = kind;
    return period;
}

} // namespace

TEST(ShownPeriod, TheReadRangeStaysWithinTheCalendar)
{
    const struct {
        COleDateTime start;
        double days;
        COleDateTime from, to;
    } cases[] = {
        {COleDateTime(2027, 2, 8, 0, 0, 0), 7, COleDateTime(2027, 2, 8, 0, 0, 0), COleDateTime(2027, 2, 15, 0, 0, 0)},
        {COleDateTime(1600, 12, 28, 0, 0, 0), 7, COleDateTime(1601, 1, 1, 0, 0, 0), COleDateTime(1601, 1, 4, 0, 0, 0)},
        {COleDateTime(4000, 12, 27, 0, 0, 0), 42, COleDateTime(4000, 12, 27, 0, 0, 0), COleDateTime(4001, 1, 1, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        COleDateTime from, to;
        Period(c.start, c.days).GetReadRange(from, to);
        EXPECT_EQ(from, c.from) << c.start.m_dt;
        EXPECT_EQ(to, c.to) << c.start.m_dt;
    }
}

TEST(ShownPeriod, DaysAreWholeWhateverTheTimeOfDay)
{
    for (const double days : {1.0, 5.0, 14.0, 366.0})
        EXPECT_EQ(Period(COleDateTime(2025, 1, 10, 17, 43, 11), days).DayCount(), int(days)) << days;
}

TEST(ShownPeriod, TheNavigatorIsHandedTheAnchorTheUnitAndTheDays)
{
    CShownPeriod month = Period(COleDateTime(2027, 1, 25, 0, 0, 0), 35, 31);
    month.anchor = COleDateTime(2027, 2, 1, 0, 0, 0);
    CReloadDatePickerParams request;
    request.m_reloadDayData = 1;
    month.FillNavigatorRequest(request);
    EXPECT_EQ(request.m_date, COleDateTime(2027, 2, 1, 0, 0, 0));
    EXPECT_EQ(request.m_periodDays, 31);
    EXPECT_EQ(request.m_dayCount, 35);
    EXPECT_EQ(request.m_reloadDayData, 1) << "what the navigator does is the caller's";
}
