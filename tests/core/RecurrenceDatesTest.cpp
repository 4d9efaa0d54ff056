#include "core/dates/RecurrenceDates.h"

#include "core/dates/RecurrenceFlags.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using testsupport::Date;

namespace {

using namespace recur;

// Dates compare as text so a failure shows the date.
std::string Text(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return "<not valid>";
    return CStringA(date.Format(u"%Y-%m-%d %H:%M:%S")).GetString();
}

} // namespace

TEST(MoveToWeekdayInMask, AdvancesToTheOneNamedWeekdayAndRefusesOtherMasks)
{
    const struct {
        COleDateTime date;
        DWORD flags;
        bool result;
        const char* expected;
    } cases[] = {
        {Date(2025, 1, 1), kFriday, true, "2025-01-03 00:00:00"},            // Wednesday to Friday
        {Date(2025, 1, 1), kWednesday, true, "2025-01-01 00:00:00"},         // already there
        {Date(2025, 1, 1, 9, 30), kTuesday, true, "2025-01-07 09:30:00"},    // six days, time kept
        {Date(2025, 1, 1), kMonthly | kSecondForm | kSunday, true, "2025-01-05 00:00:00"},
        {Date(2025, 1, 1), 0, false, "2025-01-01 00:00:00"},
        {Date(2025, 1, 1), 0x01, false, "2025-01-01 00:00:00"},
        {Date(2025, 1, 1), kMonday | kFriday, false, "2025-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        COleDateTime date = c.date;
        EXPECT_EQ(MoveToWeekdayInMask(date, c.flags), c.result) << std::hex << c.flags;
        EXPECT_EQ(Text(date), c.expected) << std::hex << c.flags;
    }
}

TEST(MoveToOrdinalWeek, MovesFromTheFirstOccurrenceToTheOrdinalOne)
{
    // January 2024 has five Mondays (1 .. 29); February 2024 four (5 .. 26).
    const struct {
        COleDateTime firstOccurrence;
        DWORD ordinal;
        bool result;
        const char* expected;
    } cases[] = {
        {Date(2024, 1, 1), kFirst, true, "2024-01-01 00:00:00"},
        {Date(2024, 1, 1), kSecond, true, "2024-01-08 00:00:00"},
        {Date(2024, 1, 1), kThird, true, "2024-01-15 00:00:00"},
        {Date(2024, 1, 1), kFourth, true, "2024-01-22 00:00:00"},
        {Date(2024, 1, 1), kLast, true, "2024-01-29 00:00:00"},
        {Date(2024, 1, 1), kSecondToLast, true, "2024-01-22 00:00:00"},
        {Date(2024, 1, 1), kFifth, true, "2024-01-29 00:00:00"},
        {Date(2024, 2, 5, 8), kLast, true, "2024-02-26 08:00:00"},
        {Date(2024, 2, 5), kSecondToLast, true, "2024-02-19 00:00:00"},
        {Date(2024, 2, 5), kFifth, false, "2024-02-05 00:00:00"},
        {Date(2024, 2, 5), 0, false, "2024-02-05 00:00:00"},
    };
    for (const auto& c : cases) {
        COleDateTime date = c.firstOccurrence;
        EXPECT_EQ(MoveToOrdinalWeek(date, c.ordinal | kMonday), c.result) << std::hex << c.ordinal;
        EXPECT_EQ(Text(date), c.expected) << std::hex << c.ordinal;
    }
}

TEST(MoveToOrdinalWeekdayOfMonth, FindsTheOrdinalWeekdayAndSearchesForAFifthAlongTheStep)
{
    const struct {
        COleDateTime date;
        DWORD flags;
        int interval;
        const char* expected;
    } cases[] = {
        // 1 March 2024 is a Friday and March has 31 days; 1 February 2019 is a Friday, a common year.
        {Date(2024, 3, 17, 10), kLast | kFriday, 1, "2024-03-29 10:00:00"},
        {Date(2019, 2, 20), kLast | kFriday, 1, "2019-02-22 00:00:00"},
        {Date(2019, 2, 20), kSecondToLast | kFriday, 1, "2019-02-15 00:00:00"},
        {Date(2024, 3, 31), kSecondToLast | kFriday, 1, "2024-03-22 00:00:00"},
        {Date(2024, 3, 31), kFirst | kSunday, 1, "2024-03-03 00:00:00"},
        {Date(2024, 3, 31), kThird | kSunday, 1, "2024-03-17 00:00:00"},
        // February 2024 has four Mondays, March too, April five.
        {Date(2024, 2, 10, 9), kFifth | kMonday, 1, "2024-04-29 09:00:00"},
        {Date(2024, 2, 10), kFifth | kMonday, 2, "2024-04-29 00:00:00"},
        {Date(2024, 2, 10), kFifth | kMonday, -1, "2024-01-29 00:00:00"},
        {Date(2024, 2, 10), kFifth | kMonday, 0, "2024-02-05 00:00:00"},
        {Date(2024, 4, 2), kFifth | kMonday, 1, "2024-04-29 00:00:00"},
        // No single weekday: the count starts on day 1.
        {Date(2024, 3, 31), kSecond | kMonday | kTuesday, 1, "2024-03-08 00:00:00"},
        {Date(2024, 3, 31), kSecond, 1, "2024-03-08 00:00:00"},
    };
    for (const auto& c : cases) {
        COleDateTime date = c.date;
        MoveToOrdinalWeekdayOfMonth(date, c.flags, c.interval);
        EXPECT_EQ(Text(date), c.expected) << Text(c.date) << " " << std::hex << c.flags << std::dec << " " << c.interval;
    }
}

// The move works the day out from one reading of the date; counting the month's matching days one by
// one must give the same day for every month of three centuries, weekday, ordinal and day started from.
TEST(MoveToOrdinalWeekdayOfMonth, AgreesWithCountingTheMonthsDays)
{
    const DWORD ordinals[] = {kFirst, kSecond, kThird, kFourth, kLast, kSecondToLast};
    int checked = 0;
    for (int year = 1900; year <= 2199; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int days = platform::DaysInMonth(year, month);
            for (int weekday = 1; weekday <= 7; ++weekday) {
                std::vector<int> matching;
                for (int day = 1; day <= days; ++day)
                    if (Date(year, month, day).GetDayOfWeek() == weekday)
                        matching.push_back(day);
                for (size_t o = 0; o < std::size(ordinals); ++o) {
                    const size_t n = matching.size();
                    const int expected = o < 4 ? matching[o] : o == 4 ? matching[n - 1] : matching[n - 2];
                    COleDateTime date = Date(year, month, 1 + (year + month + weekday) % days, 7, 30);
                    MoveToOrdinalWeekdayOfMonth(date, ordinals[o] | WeekdayBit(weekday), 1);
                    ASSERT_EQ(Text(date), Text(Date(year, month, expected, 7, 30))) << std::hex << ordinals[o];
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 300 * 12 * 7 * 6);
}

TEST(MoveToOrdinalDayOfMonth, CountsDaysWeekdaysAndWeekendDaysFromEitherEnd)
{
    const struct {
        COleDateTime date;
        DWORD flags;
        const char* expected;
    } cases[] = {
        {Date(2024, 2, 10, 9, 15), kAnyDay | kLast, "2024-02-29 09:15:00"},
        {Date(2023, 2, 10), kAnyDay | kLast, "2023-02-28 00:00:00"},
        {Date(2024, 2, 10), kAnyDay | kSecondToLast, "2024-02-28 00:00:00"},
        {Date(2024, 2, 10), kAnyDay | kThird, "2024-02-03 00:00:00"},
        {Date(2024, 2, 10), kAnyDay, "2024-02-01 00:00:00"}, // no ordinal counts as first
        // March 2024 starts on a Friday, May 2024 on a Wednesday.
        {Date(2024, 3, 20), kWorkWeekday | kSecond, "2024-03-04 00:00:00"},
        {Date(2024, 5, 20), kWorkWeekday | kFifth, "2024-05-07 00:00:00"},
        {Date(2024, 5, 20), kWeekendDay | kFirst, "2024-05-04 00:00:00"},
        {Date(2024, 5, 20), kWeekendDay | kFifth, "2024-05-18 00:00:00"},
        // Last and second-to-last weekdays by the weekday of the month's last day.
        {Date(2024, 3, 1), kWorkWeekday | kLast, "2024-03-29 00:00:00"},         // ends Sunday
        {Date(2024, 3, 1), kWorkWeekday | kSecondToLast, "2024-03-28 00:00:00"},
        {Date(2024, 8, 1), kWorkWeekday | kLast, "2024-08-30 00:00:00"},         // ends Saturday
        {Date(2024, 8, 1), kWorkWeekday | kSecondToLast, "2024-08-29 00:00:00"},
        {Date(2024, 9, 1), kWorkWeekday | kLast, "2024-09-30 00:00:00"},         // ends Monday
        {Date(2024, 9, 1), kWorkWeekday | kSecondToLast, "2024-09-27 00:00:00"},
        {Date(2024, 7, 1), kWorkWeekday | kSecondToLast, "2024-07-30 00:00:00"}, // ends Wednesday
        // Last and second-to-last weekend days.
        {Date(2024, 8, 1), kWeekendDay | kLast, "2024-08-31 00:00:00"},          // ends Saturday
        {Date(2024, 8, 1), kWeekendDay | kSecondToLast, "2024-08-25 00:00:00"},
        {Date(2024, 3, 1), kWeekendDay | kLast, "2024-03-31 00:00:00"},          // ends Sunday
        {Date(2024, 3, 1), kWeekendDay | kSecondToLast, "2024-03-30 00:00:00"},
        {Date(2024, 7, 1), kWeekendDay | kLast, "2024-07-28 00:00:00"},          // ends Wednesday
        {Date(2024, 7, 1), kWeekendDay | kSecondToLast, "2024-07-27 00:00:00"},
        // No day kind: day 1.
        {Date(2024, 7, 19, 7), kLast, "2024-07-01 07:00:00"},
    };
    for (const auto& c : cases) {
        COleDateTime date = c.date;
        MoveToOrdinalDayOfMonth(date, c.flags);
        EXPECT_EQ(Text(date), c.expected) << Text(c.date) << " " << std::hex << c.flags;
    }
}

TEST(MoveToFirstAndLastWeekdayOfWeek, StayInTheWeekThatTheFirstDayOfWeekBounds)
{
    const struct {
        COleDateTime date;
        int firstDayOfWeek;
        DWORD flags;
        const char* first;
        const char* last;
    } cases[] = {
        // Saturday 11 January 2025 in a Monday week (6 .. 12 January).
        {Date(2025, 1, 11, 9), 2, kTuesday | kThursday, "2025-01-07 09:00:00", "2025-01-09 09:00:00"},
        // The same Saturday in a Sunday week (5 .. 11 January).
        {Date(2025, 1, 11), 1, kSunday | kSaturday, "2025-01-05 00:00:00", "2025-01-11 00:00:00"},
        // Sunday 12 January: last day of a Monday week, first day of a Sunday week.
        {Date(2025, 1, 12), 2, kSunday | kMonday, "2025-01-06 00:00:00", "2025-01-12 00:00:00"},
        {Date(2025, 1, 12), 1, kSunday | kMonday, "2025-01-12 00:00:00", "2025-01-13 00:00:00"},
        // Nothing selected: the week's first day for both.
        {Date(2025, 1, 9), 2, 0, "2025-01-06 00:00:00", "2025-01-06 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(MoveToFirstWeekdayOfWeek(c.date, c.firstDayOfWeek, c.flags)), c.first) << Text(c.date);
        EXPECT_EQ(Text(MoveToLastWeekdayOfWeek(c.date, c.firstDayOfWeek, c.flags)), c.last) << Text(c.date);
    }
}

TEST(FindFirstRecurrenceDate, GivesTheFirstDateThePatternProducesFromTheStartsDay)
{
    const struct {
        COleDateTime start;
        int interval, day, month;
        DWORD flags;
        bool result;
        const char* expected;
    } cases[] = {
        {Date(2024, 4, 15), 1, 31, 4, kMonthly | kIntervalForm, true, "2024-04-30 00:00:00"},
        {Date(2024, 1, 10), 2, 15, 1, kMonthly | kIntervalForm, true, "2024-01-15 00:00:00"},
        {Date(2024, 1, 20), 2, 15, 1, kMonthly | kIntervalForm, true, "2024-03-15 00:00:00"},
        // A start later in the day of the pattern's date is that date.
        {Date(2024, 1, 15, 10), 2, 15, 1, kMonthly | kIntervalForm, true, "2024-01-15 00:00:00"},
        {Date(2024, 1, 15, 10), 1, 0, 1, kMonthly | kSecondForm | kThird | kMonday, true, "2024-01-15 00:00:00"},
        {Date(2024, 1, 16), 1, 0, 1, kMonthly | kSecondForm | kThird | kMonday, true, "2024-02-19 00:00:00"},
        {Date(2024, 1, 16), 3, 0, 1, kMonthly | kSecondForm | kThird | kMonday, true, "2024-04-15 00:00:00"},
        {Date(2024, 1, 1), 1, 0, 1, kMonthly | kSecondForm | kLast | kWorkWeekday, true, "2024-01-31 00:00:00"},
        {Date(2024, 2, 1), 1, 0, 2, kMonthly | kSecondForm | kFifth | kMonday, false, nullptr},
        {Date(2024, 2, 1), 1, 0, 2, kMonthly | kSecondForm | kFirst, false, nullptr}, // no weekday
        {Date(2025, 1, 4, 8), 1, 0, 1, kDaily | kSecondForm, true, "2025-01-06 00:00:00"}, // Saturday
        {Date(2025, 1, 7, 8), 1, 0, 1, kDaily | kSecondForm, true, "2025-01-07 00:00:00"},
        {Date(2025, 1, 4, 8), 3, 0, 1, kDaily | kIntervalForm, true, "2025-01-04 00:00:00"},
        {Date(2025, 1, 4), 1, 0, 1, kWeekly | kIntervalForm | kMonday, true, "2025-01-04 00:00:00"},
        {Date(2023, 3, 1), 1, 29, 2, kYearly | kIntervalForm, true, "2024-02-29 00:00:00"},
        {Date(2024, 1, 1), 1, 0, 11, kYearly | kSecondForm | kFourth | kThursday, true, "2024-11-28 00:00:00"},
        {Date(2024, 12, 1), 1, 0, 11, kYearly | kSecondForm | kFourth | kThursday, true, "2025-11-27 00:00:00"},
        {Date(2024, 3, 9), 2, 0, 1, kMonthly | kAfterCompletion, true, "2024-03-09 00:00:00"},
        {Date(2024, 3, 9), 2, 0, 1, kWeekly | kSecondForm, false, nullptr},
        {Date(2024, 3, 9), 2, 0, 1, kIntervalForm, false, nullptr},
        {Date(2024, 3, 9), 2, 0, 13, kYearly | kIntervalForm, false, nullptr},
    };
    for (const auto& c : cases) {
        COleDateTime first(1999, 9, 9, 0, 0, 0);
        const bool result = FindFirstRecurrenceDate(c.start, c.interval, c.day, c.month, c.flags, first);
        EXPECT_EQ(result, c.result) << Text(c.start) << " " << std::hex << c.flags;
        if (c.result) {
            EXPECT_EQ(Text(first), c.expected) << Text(c.start) << " " << std::hex << c.flags;
        }
    }
}

TEST(MoveToOrdinalWeek, LogsAMissingFifthOccurrence)
{
    testsupport::CapturedAppLog captured;
    COleDateTime date = Date(2024, 2, 5);
    EXPECT_FALSE(MoveToOrdinalWeek(date, kFifth | kMonday));
    const std::string log = captured.Text();
    EXPECT_NE(log.find("0x00000001"), std::string::npos) << log;
    EXPECT_NE(log.find("[SupportTime:"), std::string::npos) << log;
}
