/*
 * Pins down the arithmetic, rounding, status rules, formatting and parsing of COleDateTime and its
 * span type. A date is a double counting days from 30 December 1899. Before that day the fraction
 * still runs forward from midnight, so sums, differences and comparisons go through a continuous
 * scale, and many cases sit around that point. The tests of text use the DateTimeLocale fixture,
 * because formatting and parsing read a locale set outside the date objects.
 */
#include "platform/dates/COleDateTime.h"
#include "platform/base/LocaleData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

// One second as a fraction of a day, the unit of m_dt and m_span.
constexpr double kSecond = 1.0 / 86400.0;

using testsupport::ScopedTimeZone;

// Restores the locale state that formatting and parsing read.
class DateTimeLocale : public ::testing::Test {
protected:
    // The tests set the locale through free functions, so without this reset a German or American
    // setting would reach the tests that run afterwards.
    void TearDown() override
    {
        platform::SetUserLocaleOverride("");
        platform::SetCrtTimeLocale("C");
    }
};

} // namespace

TEST(COleDateTime, SetDateTimeAcceptsOnlyRealDatesInYears100To9999)
{
    // The cases lie on both sides of each limit. 1900 is no leap year but 2000 is, and second 60
    // is refused.
    const struct { int y, mo, d, h, mi, s; bool ok; } cases[] = {
        {2024, 2, 29, 0, 0, 0, true},   {2023, 2, 29, 0, 0, 0, false}, {1900, 2, 29, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, true},   {100, 1, 1, 0, 0, 0, true},    {99, 12, 31, 0, 0, 0, false},
        {9999, 12, 31, 23, 59, 59, true}, {10000, 1, 1, 0, 0, 0, false}, {2024, 4, 31, 0, 0, 0, false},
        {2024, 13, 1, 0, 0, 0, false},  {2024, 0, 1, 0, 0, 0, false},  {2024, 1, 0, 0, 0, 0, false},
        {2024, 1, 1, 24, 0, 0, false},  {2024, 1, 1, 0, 60, 0, false}, {2024, 1, 1, 0, 0, 60, false},
    };
    for (const auto& c : cases) {
        COleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(dt.GetStatus() == COleDateTime::valid, c.ok) << c.y << "-" << c.mo << "-" << c.d << " " << c.h;
    }
}

TEST(COleDateTime, ValuesCountDaysFrom30December1899)
{
    // For negative values the whole part names the day and the fraction is the time after its
    // midnight. So -1.25 is 06:00 on 29 December, not 18:00 on the 28th.
    const struct { int y, mo, d, h, mi; double value; } cases[] = {
        {1899, 12, 30, 0, 0, 0.0},   {1900, 1, 1, 0, 0, 2.0},      {2000, 1, 1, 0, 0, 36526.0},
        {2000, 1, 1, 18, 0, 36526.75}, {1899, 12, 29, 6, 0, -1.25}, {1899, 12, 28, 0, 0, -2.0},
        {100, 1, 1, 0, 0, -657434.0}, {9999, 12, 31, 0, 0, 2958465.0},
    };
    for (const auto& c : cases) {
        COleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, 0);
        EXPECT_DOUBLE_EQ(dt.m_dt, c.value) << c.y << "-" << c.mo << "-" << c.d;
        // The way back from the number has to give the same parts, also for negative values.
        COleDateTime back(c.value);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
        EXPECT_EQ(back.GetMinute(), c.mi);
    }
}

TEST(COleDateTime, ArithmeticBeforeTheEpochUsesTheContinuousScale)
{
    COleDateTime before(1899, 12, 29, 18, 0, 0); // -1.75
    ASSERT_DOUBLE_EQ(before.m_dt, -1.75);
    // -1.75 lies a quarter of a day before the epoch, -0.25 on the continuous scale, and adding
    // 0.5 gives 0.25. Adding to m_dt directly would give -1.25, which is 06:00 on the 29th and so
    // earlier than the start.
    COleDateTime later = before + COleDateTimeSpan(0.5);
    EXPECT_DOUBLE_EQ(later.m_dt, 0.25); // 1899-12-30 06:00
    EXPECT_EQ(later.GetHour(), 6);

    // 0.25 - 1 is -0.75 on the continuous scale, which is stored as day -1 with the fraction 0.25,
    // thus -1.25.
    COleDateTime earlier = COleDateTime(1899, 12, 30, 6, 0, 0) - COleDateTimeSpan(1.0);
    EXPECT_DOUBLE_EQ(earlier.m_dt, -1.25);
    EXPECT_EQ(earlier.GetDay(), 29);
    EXPECT_EQ(earlier.GetHour(), 6);

    // 06:00 on the 29th is -0.75 on the continuous scale, so the distance is 0.75 although the
    // stored values differ by 1.25.
    COleDateTimeSpan diff = COleDateTime(1899, 12, 30, 0, 0, 0) - COleDateTime(1899, 12, 29, 6, 0, 0);
    EXPECT_DOUBLE_EQ(diff.m_span, 0.75);
    // The stored values are -1.25 and about -1.29, so comparing them directly would reverse the
    // order within the day.
    EXPECT_TRUE(COleDateTime(1899, 12, 29, 6, 0, 0) < COleDateTime(1899, 12, 29, 7, 0, 0));
    EXPECT_TRUE(COleDateTime(1899, 12, 28, 23, 0, 0) < COleDateTime(1899, 12, 29, 1, 0, 0));
}

TEST(COleDateTime, EqualityToleratesLessThanHalfASecond)
{
    COleDateTime a(2024, 3, 5, 14, 7, 9);
    COleDateTime close(a.m_dt + 0.4 * kSecond);
    COleDateTime far(a.m_dt + 0.6 * kSecond);
    EXPECT_TRUE(a == close);
    EXPECT_FALSE(a == far);
    EXPECT_TRUE(a != far);

    COleDateTime null1, null2, invalid1, invalid2;
    null1.SetStatus(COleDateTime::null);
    null2.SetStatus(COleDateTime::null);
    invalid1.SetStatus(COleDateTime::invalid);
    invalid2.SetStatus(COleDateTime::invalid);
    // Two null dates are equal, but an invalid one equals nothing here, not even another invalid
    // one.
    EXPECT_TRUE(null1 == null2);
    EXPECT_FALSE(invalid1 == invalid2);
    EXPECT_FALSE(null1 == a);
    EXPECT_FALSE(invalid1 == a);
}

TEST(COleDateTime, StatusPropagatesThroughArithmetic)
{
    COleDateTime a(2024, 3, 5, 0, 0, 0);
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    COleDateTime invalidDate;
    invalidDate.SetStatus(COleDateTime::invalid);
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);

    EXPECT_EQ((nullDate + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((invalidDate + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((a + nullSpan).GetStatus(), COleDateTime::null);
    EXPECT_EQ((a - nullDate).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((a - invalidDate).GetStatus(), COleDateTimeSpan::invalid);
    // Both operands are valid here; the result leaves the range of years 100 to 9999 and becomes
    // invalid.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 12, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    // The limit of a span lies between 3615897 and 3615898 days, and the status is set on
    // construction.
    EXPECT_EQ(COleDateTimeSpan(3615898.0).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(COleDateTimeSpan(-3615897.0).GetStatus(), COleDateTimeSpan::valid);
    // Parts of a date that is not valid read as -1, so callers can tell them from a real year or
    // weekday.
    EXPECT_EQ(nullDate.GetYear(), -1);
    EXPECT_EQ(invalidDate.GetDayOfWeek(), -1);
}

TEST(COleDateTime, PartsRoundToTheNearestSecond)
{
    // 23:59:59.7 rounds up to midnight, and the carry has to reach the day: 5 March becomes the
    // 6th.
    COleDateTime almostMidnight(COleDateTime(2024, 3, 5, 23, 59, 59).m_dt + 0.7 * kSecond);
    EXPECT_EQ(almostMidnight.GetDay(), 6);
    EXPECT_EQ(almostMidnight.GetHour(), 0);
    // 10/24 has no exact binary form, so cutting off instead of rounding could give 09:59:59.
    COleDateTime tenOClock(36526.0 + 10.0 / 24.0);
    EXPECT_EQ(tenOClock.GetHour(), 10);
    EXPECT_EQ(tenOClock.GetMinute(), 0);
    // Just before the epoch on the continuous scale rounds to the epoch itself.
    COleDateTime justBefore(COleDateTime::FromContinuous(-0.1 * kSecond));
    // A tenth of a second before the epoch must come out as 30 December 00:00, not as some time on
    // the 29th.
    EXPECT_EQ(justBefore.GetYear(), 1899);
    EXPECT_EQ(justBefore.GetDay(), 30);
    EXPECT_EQ(justBefore.GetHour(), 0);
}

TEST(COleDateTime, WeekdayAndDayOfYear)
{
    // Weekdays run from 1 for Sunday to 7 for Saturday, and the day of the year starts at 1: 1
    // March 2023 is 31 + 28 + 1 = 60.
    const struct { int y, mo, d, dow, doy; } cases[] = {
        {1899, 12, 30, 7, 364}, {2024, 12, 31, 3, 366}, {2021, 1, 1, 6, 1}, {2023, 3, 1, 4, 60}, {1800, 1, 1, 4, 1},
    };
    for (const auto& c : cases) {
        COleDateTime dt(c.y, c.mo, c.d, 0, 0, 0);
        EXPECT_EQ(dt.GetDayOfWeek(), c.dow) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(dt.GetDayOfYear(), c.doy) << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST(COleDateTime, SystemTimeConversionDropsMilliseconds)
{
    // The third member is the weekday, counted from 0 for Sunday, so 4 is Thursday and 29 the day.
    // The 999 milliseconds are dropped; rounding would give second 16.
    SYSTEMTIME st{2024, 2, 4, 29, 13, 14, 15, 999};
    COleDateTime dt(st);
    SYSTEMTIME back{};
    ASSERT_TRUE(dt.GetAsSystemTime(back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wDayOfWeek, 4);
    EXPECT_EQ(back.wSecond, 15);
    EXPECT_EQ(back.wMilliseconds, 0);
    SYSTEMTIME bad{2023, 2, 0, 30, 0, 0, 0, 0};
    EXPECT_EQ(COleDateTime(bad).GetStatus(), COleDateTime::invalid);
}

TEST(COleDateTime, CurrentTimeFollowsTheTestClockInLocalTime)
{
    ScopedTimeZone tz("Europe/Berlin");
    // 2024-07-01 10:00:00.600 UTC
    const int64_t ticks = platform::kFileTimeUnixEpoch + (int64_t(1719828000) * 1000 + 600) * 10000;
    // The clock counts in steps of 100 nanoseconds, hence the factor 10000 for milliseconds.
    // Berlin is two hours ahead of UTC in July, and the 600 milliseconds must not round the second
    // up to 1.
    platform::SetTestClock([ticks] { return ticks; });
    COleDateTime now = COleDateTime::GetCurrentTime();
    // The test clock is shared, so it is taken back before the checks.
    platform::SetTestClock(nullptr);
    EXPECT_EQ(now, COleDateTime(2024, 7, 1, 12, 0, 0));
    EXPECT_EQ(now.GetSecond(), 0);
}

TEST(COleDateTimeSpan, WholeUnitsAddHalfASecondAndTruncate)
{
    // With half a second added the span is 0.1 seconds over two days, so truncation gives 2 days
    // and 2880 minutes instead of 1 day and 2879.
    COleDateTimeSpan almostTwoDays(2.0 - 0.4 * kSecond);
    EXPECT_EQ(almostTwoDays.GetTotalMinutes(), 2880);
    EXPECT_EQ(almostTwoDays.GetDays(), 2);
    EXPECT_EQ(almostTwoDays.GetHours(), 0);

    COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalHours(), 26);

    // The sign goes into every unit: -90 minutes is -1 hour and -30 minutes.
    COleDateTimeSpan negative = -COleDateTimeSpan(0, 1, 30, 0);
    EXPECT_EQ(negative.GetTotalMinutes(), -90);
    EXPECT_EQ(negative.GetHours(), -1);
    EXPECT_EQ(negative.GetMinutes(), -30);
}

TEST(COleDateTimeSpan, SpansThatAreNotValidCountNoUnits)
{
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    COleDateTimeSpan forcedValid(1e300); // out of range, then marked valid by hand
    forcedValid.SetStatus(COleDateTimeSpan::valid);
    // Turning a NaN or 1e300 into an integer has no defined result in C++, so such values must be
    // caught before the conversion. The last entry shows that looking at the status is not enough.
    const COleDateTimeSpan spans[] = {
        COleDateTimeSpan(3615898.0), COleDateTimeSpan(-1e300), COleDateTimeSpan(1e300),
        COleDateTimeSpan(std::nan("")), COleDateTimeSpan(HUGE_VAL), nullSpan, forcedValid,
    };
    for (const COleDateTimeSpan& span : spans) {
        EXPECT_EQ(span.GetTotalDays(), 0) << span.m_span;
        EXPECT_EQ(span.GetTotalHours(), 0) << span.m_span;
        EXPECT_EQ(span.GetTotalMinutes(), 0) << span.m_span;
        EXPECT_EQ(span.GetTotalSeconds(), 0) << span.m_span;
        EXPECT_EQ(span.GetDays(), 0) << span.m_span;
        EXPECT_EQ(span.GetSeconds(), 0) << span.m_span;
    }
    // The largest valid spans still count in full.
    EXPECT_EQ(COleDateTimeSpan(COleDateTimeSpan::kMaxSpan).GetTotalSeconds(), COleDateTimeSpan::kMaxSpan * 86400);
    EXPECT_EQ(COleDateTimeSpan(-COleDateTimeSpan::kMaxSpan).GetDays(), -3615897);
}

TEST_F(DateTimeLocale, FormatCodesInTheCLocale)
{
    COleDateTime dt(2024, 3, 5, 14, 7, 9); // a Tuesday
    // The # flag drops leading zeros, and with x it selects the long date. %w and %u both give 2
    // for a Tuesday, so "%%%w%u" reads %22. Day 65 is 31 + 29 + 5. %U starts weeks on Sunday and
    // %W on Monday; as 2024 began on a Monday, they differ by one.
    const struct { const char16_t* format; const char16_t* text; } cases[] = {
        {u"%d.%m.%Y", u"05.03.2024"}, {u"%#d/%#m/%y", u"5/3/24"}, {u"%m/%d/%Y %H:%M:%S", u"03/05/2024 14:07:09"},
        {u"%a %A %b %B", u"Tue Tuesday Mar March"}, {u"%I%p %#I", u"02PM 2"}, {u"%j %#j", u"065 65"},
        {u"%x", u"03/05/24"}, {u"%X", u"14:07:09"}, {u"%#x", u"Tuesday, March 05, 2024"},
        {u"%c", u"03/05/24 14:07:09"}, {u"%%%w%u", u"%22"}, {u"%F %T", u"2024-03-05 14:07:09"},
        {u"%U %W", u"09 10"}, {u"%e", u" 5"}, {u"plain", u"plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dt.Format(c.format), CString(c.text)) << CStringA(CString(c.format)).GetString();
}

TEST_F(DateTimeLocale, FormatIsoWeekAtYearEnds)
{
    // %G is the year that owns the week, not the calendar year. 1 January 2021 was a Friday and
    // still belongs to week 53 of 2020, while 31 December 2024 already lies in week 1 of 2025.
    EXPECT_EQ(COleDateTime(2021, 1, 1, 0, 0, 0).Format(u"%G-W%V"), CString(u"2020-W53"));
    EXPECT_EQ(COleDateTime(2024, 12, 31, 0, 0, 0).Format(u"%G-W%V"), CString(u"2025-W01"));
    EXPECT_EQ(COleDateTime(2026, 1, 1, 0, 0, 0).Format(u"%G-W%#V"), CString(u"2026-W1"));
}

TEST_F(DateTimeLocale, FormatOfNullAndInvalidValues)
{
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    COleDateTime invalidDate;
    invalidDate.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(nullDate.Format(u"%Y"), CString());
    EXPECT_EQ(invalidDate.Format(u"%Y"), CString(u"Invalid DateTime"));
    // Nothing set this status by hand: a value out of range is treated as invalid from its
    // construction.
    EXPECT_EQ(COleDateTime(1e9).Format(u"%Y"), CString(u"Invalid DateTime"));
}

TEST_F(DateTimeLocale, FormatFollowsTheUserLocaleOnceSelected)
{
    COleDateTime dt(2024, 3, 5, 14, 7, 9);
    platform::SetUserLocaleOverride("en-US");
    // The format codes follow the locale chosen by this call, so the test repeats it after
    // changing the override.
    ASSERT_TRUE(platform::SetCrtTimeLocale(".ACP"));
    EXPECT_EQ(dt.Format(u"%x"), CString(u"3/5/2024"));
    EXPECT_EQ(dt.Format(u"%#x"), CString(u"Tuesday, March 5, 2024"));
    EXPECT_EQ(dt.Format(u"%X"), CString(u"2:07:09 PM"));
    EXPECT_EQ(dt.Format(u"%c"), CString(u"3/5/2024 2:07:09 PM"));

    platform::SetUserLocaleOverride("de-DE");
    ASSERT_TRUE(platform::SetCrtTimeLocale(".ACP"));
    EXPECT_EQ(dt.Format(u"%x"), CString(u"05.03.2024"));
    EXPECT_EQ(dt.Format(u"%#x"), CString(u"Dienstag, 5. März 2024"));
    EXPECT_EQ(dt.Format(u"%X"), CString(u"14:07:09"));
    EXPECT_EQ(dt.Format(u"%A %B"), CString(u"Dienstag März"));
}

TEST_F(DateTimeLocale, DefaultFormatLeavesOutTheEmptyPart)
{
    platform::SetUserLocaleOverride("en-US");
    // Format() without codes follows the user locale with no SetCrtTimeLocale call. Midnight
    // counts as an empty time and day zero, 30 December 1899, as an empty date.
    EXPECT_EQ(COleDateTime(2024, 3, 5, 0, 0, 0).Format(), CString(u"3/5/2024"));
    EXPECT_EQ(COleDateTime(2024, 3, 5, 14, 7, 9).Format(), CString(u"3/5/2024 2:07:09 PM"));
    EXPECT_EQ(COleDateTime(1899, 12, 30, 14, 7, 9).Format(), CString(u"2:07:09 PM"));
    // The flag leaves out a time that is not midnight.
    EXPECT_EQ(COleDateTime(2024, 3, 5, 14, 7, 9).Format(VAR_DATEVALUEONLY), CString(u"3/5/2024"));
}

TEST_F(DateTimeLocale, ParseDateTimeReadsTheLocaleOrder)
{
    platform::SetUserLocaleOverride("en-US");
    // In en-US 3/5 is 5 March. A time alone falls on day zero, 12:30 am is half past midnight, and
    // the two-digit year 99 means 1999.
    const struct { const char16_t* text; double value; } cases[] = {
        {u"3/5/2024", COleDateTime(2024, 3, 5, 0, 0, 0).m_dt},
        {u"3/5/2024 2:07 PM", COleDateTime(2024, 3, 5, 14, 7, 0).m_dt},
        {u"2024-03-05T14:07:09", COleDateTime(2024, 3, 5, 14, 7, 9).m_dt},
        {u"March 5, 2024", COleDateTime(2024, 3, 5, 0, 0, 0).m_dt},
        {u"Tue, 5 Mar 2024 08:00", COleDateTime(2024, 3, 5, 8, 0, 0).m_dt},
        {u"14:07", COleDateTime(1899, 12, 30, 14, 7, 0).m_dt},
        {u"12:30 am", COleDateTime(1899, 12, 30, 0, 30, 0).m_dt},
        {u"1/2/99", COleDateTime(1999, 1, 2, 0, 0, 0).m_dt},
    };
    for (const auto& c : cases) {
        COleDateTime dt;
        EXPECT_TRUE(dt.ParseDateTime(c.text)) << CStringA(CString(c.text)).GetString();
        EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(dt.m_dt, c.value) << CStringA(CString(c.text)).GetString();
    }
    // The German order puts the day first, so 5.3. is the same 5 March.
    platform::SetUserLocaleOverride("de-DE");
    COleDateTime german;
    ASSERT_TRUE(german.ParseDateTime(u"5.3.2024"));
    EXPECT_EQ(german, COleDateTime(2024, 3, 5, 0, 0, 0));
}

TEST_F(DateTimeLocale, ParseDateTimeRefusesWhatIsNoDate)
{
    // Besides blank and plain text these are 30 February, hour 25, an hour of 13 with PM, and four
    // numbers where a date has three.
    for (const char16_t* text : {u"", u"   ", u"hello", u"2/30/2024", u"25:00", u"13:00 PM", u"1/2/3/4"}) {
        // Starts valid, so the invalid status below shows that a failed parse does not keep the
        // earlier date.
        COleDateTime dt(2024, 1, 1, 0, 0, 0);
        EXPECT_FALSE(dt.ParseDateTime(text)) << CStringA(CString(text)).GetString();
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
    }
}
