/*
 * Checks calendar arithmetic on COleDateTime values: month steps, ages, splitting date from time,
 * week numbers, work days and the current time. Several tests walk a table of inputs and compare
 * results as text. The work-week tests change the core options first, and the date functions then
 * answer by those settings, so a check depends on the last Change before it. The locale and clock
 * tests set up the environment or a fixed clock before they call.
 */
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "core/dates/DateTimeUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::Date;

namespace {

constexpr double kOneSecond = 1.0 / 86400.0;

// Comparing text down to whole seconds keeps tiny rounding differences in the double out of the
// results.
std::string DateTimeText(const COleDateTime& dt)
{
    return CStringA(dt.Format(u"%Y-%m-%d %H:%M:%S")).GetString();
}

// Work-week settings for one test.
class WorkWeek : public ::testing::Test {
protected:
    ScopedCoreOptions m_options;
};

} // namespace

// The wanted day is passed apart from the date, so a date once cut short can go back to a longer
// month's end: 30 November 2024 with day 31 and two months more gives 31 January 2025.
TEST(AddMonthsClampDay, MovesMonthsAndClampsTheDay)
{
    const struct { COleDateTime from; int day, months; const char* result; } cases[] = {
        {Date(2023, 1, 31, 9, 30), 31, 1, "2023-02-28 09:30:00"},
        {Date(2024, 1, 31, 9, 30), 31, 1, "2024-02-29 09:30:00"},
        {Date(2024, 1, 15), 15, -1, "2023-12-15 00:00:00"},
        {Date(2024, 1, 15), 15, -13, "2022-12-15 00:00:00"},
        {Date(2024, 11, 30), 31, 2, "2025-01-31 00:00:00"},
        {Date(2024, 3, 31, 23, 59, 59), 31, 1, "2024-04-30 23:59:59"},
        {Date(2024, 5, 10), 31, 24, "2026-05-31 00:00:00"},
        {Date(2024, 5, 10), 31, 12 * 8000, "2024-05-10 00:00:00"}, // beyond year 9999: unchanged
    };
    for (const auto& c : cases) {
        COleDateTime date = c.from;
        bool ok = AddMonthsClampDay(date, c.day, c.months);
        // The row with 96000 months, or 8000 years, would land in 10024, so it is the one expected
        // to fail.
        EXPECT_EQ(ok, c.months != 12 * 8000) << DateTimeText(c.from) << " " << c.months;
        EXPECT_EQ(DateTimeText(date), c.result) << DateTimeText(c.from) << " " << c.months;
    }
    COleDateTime date = Date(2024, 5, 10);
    EXPECT_FALSE(AddMonthsClampDay(date, 0, 1));
    EXPECT_EQ(DateTimeText(date), "2024-05-10 00:00:00");
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_FALSE(AddMonthsClampDay(nullDate, 1, 1));
    EXPECT_EQ(nullDate.GetStatus(), COleDateTime::null);
}

TEST(GetAgeInYears, BirthdaysOn29February)
{
    // In a common year the age goes up on 28 February, in a leap year on the 29th: 28 February
    // 2023 gives 23, and 28 February 2024 still gives 23. A day before the birth gives 0, not a
    // negative age.
    COleDateTime leapBirth = Date(2000, 2, 29);
    const struct { COleDateTime on; int age; } cases[] = {
        {Date(2023, 2, 27), 22}, {Date(2023, 2, 28), 23}, {Date(2024, 2, 28), 23}, {Date(2024, 2, 29), 24},
        {Date(2000, 2, 29), 0},  {Date(1999, 1, 1), 0},   {Date(2001, 3, 1), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAgeInYears(leapBirth, c.on), c.age) << DateTimeText(c.on);
    EXPECT_EQ(GetAgeInYears(Date(1990, 6, 15), Date(2024, 6, 14)), 33);
    EXPECT_EQ(GetAgeInYears(Date(1990, 6, 15), Date(2024, 6, 15)), 34);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(GetAgeInYears(invalid, Date(2024, 1, 1)), 0);
}

TEST(DateParts, DatePartAndTimePartKeepTheirStatus)
{
    EXPECT_EQ(DateTimeText(GetDatePart(Date(2024, 3, 5, 14, 7, 9))), "2024-03-05 00:00:00");
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_EQ(GetDatePart(nullDate).GetStatus(), COleDateTime::null);
    // The half day in 123.5 shows whether the value was cut: an invalid date must come back
    // untouched, not as 123.
    COleDateTime invalid(123.5);
    invalid.SetStatus(COleDateTime::invalid);
    COleDateTime part = GetDatePart(invalid);
    EXPECT_EQ(part.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(part.m_dt, 123.5);

    COleDateTime date = Date(2024, 3, 5, 1, 2, 3);
    // 30 December 1899 is day zero of COleDateTime, so this value holds a time of day and no days.
    SetTimePart(date, Date(1899, 12, 30, 14, 30, 0));
    EXPECT_EQ(DateTimeText(date), "2024-03-05 14:30:00");
    SetTimePart(date, nullDate);
    EXPECT_EQ(DateTimeText(date), "2024-03-05 14:30:00");
    EXPECT_EQ(DateTimeText(CombineDateAndTime(Date(2024, 3, 6), Date(2000, 1, 1, 8, 15, 0))), "2024-03-06 08:15:00");

    EXPECT_TRUE(IsSameDate(Date(2024, 3, 5, 0, 0, 0), Date(2024, 3, 5, 23, 59, 59)));
    EXPECT_FALSE(IsSameDate(Date(2024, 3, 5), Date(2024, 3, 6)));
    EXPECT_TRUE(IsMidnight(Date(2024, 3, 5)));
    EXPECT_FALSE(IsMidnight(Date(2024, 3, 5, 0, 0, 30)));
    EXPECT_FALSE(IsMidnight(nullDate));
    EXPECT_TRUE(IsNullDate(nullDate));
}

TEST(IsWholeDaysSpan, CountsWholeMinutes)
{
    // Cut down to minutes, this span would be 1 day 23:59. It has to be rounded, so that 0.4
    // seconds short of two days still counts as two.
    EXPECT_TRUE(IsWholeDaysSpan(COleDateTimeSpan(2.0 - 0.4 * kOneSecond)));
    EXPECT_TRUE(IsWholeDaysSpan(COleDateTimeSpan(1.0)));
    EXPECT_FALSE(IsWholeDaysSpan(COleDateTimeSpan(0, 23, 59, 0)));
    EXPECT_FALSE(IsWholeDaysSpan(COleDateTimeSpan(0.0)));
    EXPECT_FALSE(IsWholeDaysSpan(COleDateTimeSpan(1, 0, 1, 0)));
}

TEST(GetWeekNumber, RulesAndFirstDays)
{
    // First day 0 is Monday and 6 is Sunday. 1 January 2021 is a Friday: its Monday week has four
    // days in 2020, so the four-day rule gives week 53, while rule 0 gives week 1. Under rule 0
    // with Sunday first, that week ends on 2 January and the 3rd opens week 2.
    const struct { int rule, firstDay; COleDateTime date; int week; } cases[] = {
        // Monday first, four-day rule: ISO 8601.
        {1, 0, Date(2021, 1, 1), 53}, {1, 0, Date(2021, 1, 4), 1}, {1, 0, Date(2024, 12, 31), 1},
        {1, 0, Date(2024, 12, 29), 52}, {1, 0, Date(2020, 12, 31), 53}, {1, 0, Date(2026, 1, 1), 1},
        {1, 0, Date(2024, 6, 15), 24},
        // The week holding 1 January is week 1.
        {0, 6, Date(2021, 1, 1), 1}, {0, 6, Date(2021, 1, 3), 2}, {0, 0, Date(2021, 1, 1), 1}, {0, 6, Date(2024, 12, 31), 1},
        // First full week.
        {2, 0, Date(2021, 1, 3), 52}, {2, 0, Date(2021, 1, 4), 1}, {2, 0, Date(2024, 1, 1), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetWeekNumber(c.rule, c.firstDay, 1, c.date), c.week)
            << "rule " << c.rule << " first " << c.firstDay << " " << DateTimeText(c.date);
}

TEST_F(WorkWeek, WeekStartAndWeekRows)
{
    m_options.Change([](CCoreOptions& o) { o.firstDayOfWeek = 6; }); // Sunday
    EXPECT_EQ(DateTimeText(GetWeekStart(Date(2024, 3, 6, 10, 0))), "2024-03-03 10:00:00");
    EXPECT_EQ(DateTimeText(GetWeekStart(Date(2024, 3, 3))), "2024-03-03 00:00:00");
    EXPECT_EQ(CountWeeksInMonth(Date(2015, 2, 14)), 4); // 1 February 2015 is a Sunday
    EXPECT_EQ(CountWeeksInMonth(Date(2020, 8, 1)), 6);  // starts on a Saturday, 31 days
    // 1 March 2024 is a Friday, so rows start on the 1st, 3rd, 10th, 17th, 24th and 31st. With
    // Monday first, the 31st ends the fifth row instead.
    EXPECT_EQ(CountWeeksInMonth(Date(2024, 3, 1)), 6);
    EXPECT_EQ(CountWeeksInMonth(Date(2024, 4, 1)), 5);

    m_options.Change([](CCoreOptions& o) { o.firstDayOfWeek = 0; }); // Monday
    EXPECT_EQ(DateTimeText(GetWeekStart(Date(2024, 3, 3))), "2024-02-26 00:00:00");
    EXPECT_EQ(CountWeeksInMonth(Date(2021, 2, 1)), 4); // 1 February 2021 is a Monday
    EXPECT_EQ(CountWeeksInMonth(Date(2021, 1, 1)), 5);
    EXPECT_EQ(CountWeeksInMonth(Date(2024, 3, 1)), 5);
}

TEST_F(WorkWeek, WorkDaysFollowTheMask)
{
    // In the mask, bits 1 to 5 are Monday to Friday, so the numbering differs from firstDayOfWeek,
    // where Monday is 0.
    m_options.Change([](CCoreOptions& o) { o.workDays = 0x3E; }); // Monday .. Friday
    EXPECT_EQ(CountWorkDays(), 5);
    EXPECT_TRUE(IsWorkDay(Date(2024, 3, 4)));     // Monday
    EXPECT_FALSE(IsWorkDay(Date(2024, 3, 3)));    // Sunday
    EXPECT_TRUE(IsNonWorkDay(Date(2024, 3, 9)));  // Saturday
    m_options.Change([](CCoreOptions& o) { o.workDays = 0x7F; });
    EXPECT_EQ(CountWorkDays(), 7);
    EXPECT_TRUE(IsWorkDay(Date(2024, 3, 3)));
}

TEST_F(WorkWeek, SettingsFallBackToTheLocale)
{
    // -1 leaves the choice to the locale. The blocks below set LC_ALL because it outranks LANG and
    // the other LC_ variables.
    m_options.Change([](CCoreOptions& o) {
        o.firstDayOfWeek = -1;
        o.firstWeekOfYear = -1;
    });
    {
        testsupport::ScopedEnv lang("LC_ALL", std::string("en_US.UTF-8"));
        EXPECT_EQ(GetFirstDayOfWeekSetting(), 6);
        EXPECT_EQ(GetFirstWeekRuleSetting(), 0);
    }
    {
        testsupport::ScopedEnv lang("LC_ALL", std::string("de_DE.UTF-8"));
        EXPECT_EQ(GetFirstDayOfWeekSetting(), 0);
        EXPECT_EQ(GetFirstWeekRuleSetting(), 1);
    }
    m_options.Change([](CCoreOptions& o) { o.firstDayOfWeek = 9; });
    EXPECT_EQ(GetFirstDayOfWeekSetting(), 6);
}

TEST(CurrentDateTime, TodayAndNowFromThePlatformClock)
{
    testsupport::ScopedEnv tz("TZ", std::string("UTC"));
    ::tzset();
    SYSTEMTIME st{2024, 3, 0, 5, 14, 7, 9, 700};
    // 25569 is the day number of 1 January 1970. The cast drops the time of day, leaving 45356 -
    // 25569 = 19787 days, and the time is added again in whole seconds. A tick is 100 ns, so the
    // last 7000000 are the 700 ms, which must not push 14:07:09 up to the next second.
    int64_t ticks = platform::kFileTimeUnixEpoch +
                    (int64_t(COleDateTime(st).m_dt - 25569) * 86400 + 14 * 3600 + 7 * 60 + 9) * 10000000 + 7000000;
    platform::SetTestClock([ticks] { return ticks; });
    EXPECT_EQ(DateTimeText(GetCurrentDateTime()), "2024-03-05 14:07:09");
    EXPECT_EQ(DateTimeText(GetCurrentDate()), "2024-03-05 00:00:00");
    platform::SetTestClock(nullptr);
}
