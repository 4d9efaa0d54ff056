/*
 * Provides the calendar arithmetic on local dates: month steps, date and time parts, ages, week
 * numbers and work days. Most functions split a date into SYSTEMTIME fields and give a neutral
 * result or the unchanged date when that fails. The week functions share PlaceInWeek, which needs
 * the first day of the week as 0 Monday to 6 Sunday; the settings getters supply values in that
 * form from the core options or, when an option is negative, from the locale.
 */
#include "core/dates/DateTimeUtils.h"

#include "core/log/CoreOptions.h"
#include "platform/base/LocaleData.h"

COleDateTime GetCurrentDateTime()
{
    return COleDateTime::GetCurrentTime();
}

COleDateTime GetCurrentDate()
{
    return GetDatePart(COleDateTime::GetCurrentTime());
}

// Moves date by months and aims for the given day rather than the date's own, so 29 February 2024
// with day 31 and one month gives 31 March. On failure date is left unchanged.
bool AddMonthsClampDay(COleDateTime& date, int day, int months)
{
    if (date.GetStatus() != COleDateTime::valid || day <= 0)
        return false;
    SYSTEMTIME st;
    if (!date.GetAsSystemTime(st))
        return false;
    // Example: January 2024 with -14 months gives month 1 - 2 = -1 and year 2023, which the
    // correction below turns into November 2022.
    int m = st.wMonth + months % 12; // the remainder keeps the sign of months
    int year = st.wYear + months / 12;
    if (m > 12) {
        year += 1;
        m -= 12;
    } else if (m <= 0) {
        year -= 1;
        m += 12;
    }
    COleDateTime moved;
    // Steps the day down until the month has it: day 31 in February 2024 is tried as 31, 30 and
    // then 29.
    for (int d = day; d > 0; --d) {
        if (moved.SetDateTime(year, m, d, st.wHour, st.wMinute, st.wSecond) == COleDateTime::valid) {
            date = moved;
            return true;
        }
        if (year < 100 || year > 9999)
            break; // no day makes such a year valid
    }
    return false;
}

COleDateTime GetDatePart(const COleDateTime& date)
{
    SYSTEMTIME st;
    if (!date.GetAsSystemTime(st))
        return date;
    return COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
}

// Returns false when either date cannot be split into fields, so two such dates do not count as
// equal.
bool IsSameDate(const COleDateTime& a, const COleDateTime& b)
{
    SYSTEMTIME x, y;
    if (!a.GetAsSystemTime(x) || !b.GetAsSystemTime(y))
        return false;
    return x.wYear == y.wYear && x.wMonth == y.wMonth && x.wDay == y.wDay;
}

bool IsMidnight(const COleDateTime& date)
{
    SYSTEMTIME st;
    return date.GetAsSystemTime(st) && st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0;
}

bool IsNullDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::null;
}

bool IsWholeDaysSpan(const COleDateTimeSpan& span)
{
    int64_t minutes = int64_t(span.GetTotalMinutes());
    // Zero and negative spans do not count; 2880 minutes pass, 1500 do not.
    return minutes >= 1440 && minutes % 1440 == 0;
}

void SetTimePart(COleDateTime& date, const COleDateTime& time)
{
    date = CombineDateAndTime(date, time);
}

COleDateTime CombineDateAndTime(const COleDateTime& date, const COleDateTime& time)
{
    SYSTEMTIME d, t;
    if (!date.GetAsSystemTime(d) || !time.GetAsSystemTime(t))
        return date;
    return COleDateTime(d.wYear, d.wMonth, d.wDay, t.wHour, t.wMinute, t.wSecond);
}

int GetAgeInYears(const COleDateTime& birth, const COleDateTime& on)
{
    SYSTEMTIME b, o;
    if (!birth.GetAsSystemTime(b) || !on.GetAsSystemTime(o) || on < birth)
        return 0;
    int birthMonth = b.wMonth, birthDay = b.wDay;
    // Someone born on 29 February turns a year older on 28 February in non-leap years: born in
    // 2000, the age on 28 February 2023 is 23.
    if (birthMonth == 2 && birthDay == 29 && o.wMonth == 2 && o.wDay == 28 && !platform::IsLeapYear(o.wYear))
        birthDay = 28;
    int age = o.wYear - b.wYear;
    if (o.wMonth < birthMonth || (o.wMonth == birthMonth && o.wDay < birthDay))
        --age;
    return age < 0 ? 0 : age;
}

int GetFirstDayOfWeekSetting()
{
    int value = GetCoreOptions()->firstDayOfWeek;
    if (value < 0)
        value = platform::GetUserLocaleData()->firstDayOfWeek;
    return value > 6 ? 6 : value;
}

int GetFirstWeekRuleSetting()
{
    int value = GetCoreOptions()->firstWeekOfYear;
    if (value < 0)
        value = platform::GetUserLocaleData()->firstWeekOfYear;
    return value > 2 ? 2 : value;
}

namespace {
// Place of a weekday (1 Sunday .. 7 Saturday) in a week starting on f (0 Monday .. 6 Sunday).
int PlaceInWeek(int weekday, int f)
{
    // Adding 5 makes Monday 0 and Sunday 6 modulo 7 before the shift by f. Wednesday (4) in a week
    // starting on Sunday (6) gives 4 + 5 - 6 = 3.
    return ((weekday + 5 - f) % 7 + 7) % 7;
}
} // namespace

COleDateTime GetWeekStart(const COleDateTime& date)
{
    int weekday = date.GetDayOfWeek();
    if (weekday < 1)
        return date;
    // Subtracts whole days, so the time of day is kept.
    return date - COleDateTimeSpan(double(PlaceInWeek(weekday, GetFirstDayOfWeekSetting())));
}

int CountWeeksInMonth(const COleDateTime& date)
{
    SYSTEMTIME st;
    if (!date.GetAsSystemTime(st))
        return 0;
    COleDateTime first(st.wYear, st.wMonth, 1, 0, 0, 0);
    COleDateTime nextFirst = first;
    AddMonthsClampDay(nextFirst, 1, 1);
    COleDateTime last = nextFirst - COleDateTimeSpan(1.0);
    // Counts from the start of the month's first week to the end of its last. March 2024 with
    // Monday weeks runs from 26 February to 1 April, 35 days or 5 weeks.
    int64_t n = int64_t((GetWeekStart(last) + COleDateTimeSpan(7.0) - GetWeekStart(first)).GetTotalDays());
    return int(n / 7 + (n % 7 ? 1 : 0));
}

int GetWeekNumber(int rule, int firstDayOfWeek, int firstMonth, const COleDateTime& date)
{
    int weekday = date.GetDayOfWeek();
    if (weekday < 1)
        return 1;
    // d: the last day of the date's week.
    int p = PlaceInWeek(weekday, firstDayOfWeek);
    COleDateTime d = p != 6 ? date + COleDateTimeSpan(double(6 - p)) : date;
    int year = d.GetYear();
    // The week belongs to the year in which its last day falls, and that year begins with
    // firstMonth.
    if (d.GetMonth() < firstMonth)
        year -= 1;
    COleDateTime s;
    if (s.SetDate(year, firstMonth, 1) != COleDateTime::valid)
        return 1;
    // s: the last day of the week that holds the year start.
    int q = PlaceInWeek(s.GetDayOfWeek(), firstDayOfWeek);
    if (q != 6)
        s += COleDateTimeSpan(double(6 - q));
    int64_t n = int64_t((d - s).GetTotalDays());
    // q is the number of days in the first week that precede the year start. Rule 1 accepts up to
    // 3, so at least four days lie in the new year; rule 2 needs a full week; otherwise any week
    // counts as week 1.
    int threshold = rule == 1 ? 3 : (rule == 2 ? 0 : 7);
    if (threshold >= q)
        return int((n + 1) / 7 + 1);
    // Example with rule 1, Monday weeks and firstMonth 1: for 1 January 2023, a Sunday, q is 6 and
    // n is 0, so r is 0. The call below finds week 51 for 25 December 2022, and adding 1 gives 52.
    int r = int((n + 1) / 7);
    if (r > 0)
        return r;
    // The date lies in the short week before week 1: it ends the previous year's count.
    return GetWeekNumber(rule, firstDayOfWeek, firstMonth, d - COleDateTimeSpan(7.0)) + 1;
}

int CountWorkDays()
{
    // Bit 0 is Sunday and bit 6 Saturday, as in IsWorkDay; Monday to Friday is 62 and counts 5.
    DWORD mask = GetCoreOptions()->workDays;
    int count = 0;
    for (int bit = 0; bit < 7; ++bit)
        if (mask & (1u << bit))
            ++count;
    return count;
}

bool IsWorkDay(const COleDateTime& date)
{
    int weekday = date.GetDayOfWeek();
    return weekday >= 1 && (GetCoreOptions()->workDays & (1u << (weekday - 1))) != 0;
}

bool IsNonWorkDay(const COleDateTime& date)
{
    // A date without a weekday is not a work day, so it gives true here.
    return !IsWorkDay(date);
}

bool MakeExistingDate(int year, int month, int day, int hour, int minute, int second, COleDateTime& date)
{
    COleDateTime made;
    made.SetDateTime(year, month, day, hour, minute, second);
    if (made.GetStatus() != COleDateTime::valid)
        return false;
    // Written only on success; for 30 February the caller's date stays as it was.
    date = made;
    return true;
}
