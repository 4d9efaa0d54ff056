/*
 * Moves OLE dates by days, by months and by ordinal rules such as the third Friday or the last
 * workday. Day steps use the continuous scale, because a raw OLE value before 1899-12-30 carries
 * its time as a fraction counted away from zero; month steps rebuild the date from its fields. An
 * invalid date comes back as it was, or gives false or 0. The ordinal functions first fix a point
 * in the month, its 1st or last day, and count from there.
 */
#include "legacy/SharedFiles/OldDateHelpers.h"

#include "legacy/SharedFiles/RecordHelpers.h"

namespace pvra {

namespace {

// The mask 0x7F0000 isolates these bits, and a code with none of them means the first. Together
// with a weekday bit, 0x40004 is the third Monday, as 0x04 is 1 << 2.
constexpr DWORD kOrdinalSecond = 0x20000, kOrdinalThird = 0x40000, kOrdinalFourth = 0x80000,
                kOrdinalLast = 0x100000, kOrdinalNextToLast = 0x200000, kOrdinalFifth = 0x400000;
constexpr DWORD kClassDay = 0x10000000, kClassWeekday = 0x20000000, kClassWeekend = 0x40000000;

// SetDate takes no time, so the result is at midnight, and so are the days counted from it.
COleDateTime FirstOfMonth(const COleDateTime& date)
{
    COleDateTime first;
    first.SetDate(date.GetYear(), date.GetMonth(), 1);
    return first;
}

// The single weekday (1..7) the bits name, or 0 for none or several.
int SingleWeekday(DWORD code)
{
    int found = 0;
    for (int day = 1; day <= 7; ++day) {
        // Bit n stands for weekday n: 0x40 gives 6 (Friday), while 0x42 names Sunday and Friday
        // and gives 0.
        if (code & (1u << day)) {
            if (found)
                return 0;
            found = day;
        }
    }
    return found;
}

bool IsWorkday(const COleDateTime& date)
{
    int wd = date.GetDayOfWeek();
    return wd >= 2 && wd <= 6;
}

// Counts matching days from the 1st and stops at the month's end. A month has at least 8 weekend
// days and 20 workdays, so for n up to 5 the fallback to first is not reached.
COleDateTime NthMatching(const COleDateTime& first, int n, bool (*matches)(const COleDateTime&))
{
    COleDateTime day = first;
    int month = first.GetMonth();
    int seen = 0;
    for (int i = 0; i < 31 && day.GetMonth() == month; ++i, day = AddWholeDays(day, 1)) {
        if (matches(day) && ++seen == n)
            return day;
    }
    return first;
}

bool IsWeekendDay(const COleDateTime& date)
{
    return !IsWorkday(date);
}

// The two "last" bits would give 1 here, so callers must deal with them before they ask for a
// number.
int OrdinalNumber(DWORD code)
{
    switch (code & 0x7F0000) {
    case kOrdinalSecond: return 2;
    case kOrdinalThird: return 3;
    case kOrdinalFourth: return 4;
    case kOrdinalFifth: return 5;
    default: return 1;
    }
}

} // namespace

COleDateTime LowestSupportedDate() { return COleDateTime(1753, 1, 1, 0, 0, 0); }
COleDateTime HighestSupportedDate() { return COleDateTime(4000, 12, 31, 0, 0, 0); }

COleDateTime ClampDateRange(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    double value = COleDateTime::ToContinuous(date.m_dt);
    double low = COleDateTime::ToContinuous(LowestSupportedDate().m_dt);
    // One day is added so that the whole of 4000-12-31 is inside the range, not just its midnight.
    double high = COleDateTime::ToContinuous(HighestSupportedDate().m_dt) + 1;
    if (value >= low && value < high)
        return date;
    COleDateTime edge = value < low ? LowestSupportedDate() : HighestSupportedDate();
    // Only the day moves to the edge: 1700-05-05 08:30 becomes 1753-01-01 08:30.
    return CombineDateAndTime(edge, date);
}

COleDateTime AddDaysClamped(const COleDateTime& date, double days)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    return ClampDateRange(AddWholeDays(date, days));
}

bool AddMonthsClampDay(COleDateTime& date, int day, int months)
{
    if (date.GetStatus() != COleDateTime::valid)
        return false;
    // Months are counted from year 0, so steps back cross the year too: January 2024 less 1 is
    // 24287, which is 2023 and remainder 11, December.
    int total = date.GetYear() * 12 + (date.GetMonth() - 1) + months;
    int year = total / 12, month = total % 12 + 1;
    // Tries lower days until one exists: January 31 plus one month in 2023 fails for 31, 30 and 29
    // and settles on February 28.
    for (; day > 0; --day) {
        COleDateTime moved(year, month, day, date.GetHour(), date.GetMinute(), date.GetSecond());
        if (moved.GetStatus() == COleDateTime::valid) {
            date = ClampDateRange(moved);
            return true;
        }
    }
    return false;
}

int YearsBetween(const COleDateTime& first, const COleDateTime& second)
{
    if (first.GetStatus() != COleDateTime::valid || second.GetStatus() != COleDateTime::valid)
        return 0;
    if (GetDatePart(first) > GetDatePart(second))
        return 0;
    int years = second.GetYear() - first.GetYear();
    int month = first.GetMonth(), day = first.GetDay();
    // A February 29 start has its anniversary on the 28th in common years: 2000-02-29 to
    // 2023-02-28 is 23 full years.
    if (month == 2 && day == 29 && !platform::IsLeapYear(second.GetYear()))
        day = 28;
    if (second.GetMonth() < month || (second.GetMonth() == month && second.GetDay() < day))
        --years;
    return years < 0 ? 0 : years;
}

COleDateTime GetDatePart(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

COleDateTime CombineDateAndTime(const COleDateTime& datePart, const COleDateTime& timePart)
{
    if (datePart.GetStatus() != COleDateTime::valid || timePart.GetStatus() != COleDateTime::valid)
        return datePart;
    return COleDateTime(datePart.GetYear(), datePart.GetMonth(), datePart.GetDay(), timePart.GetHour(),
                        timePart.GetMinute(), timePart.GetSecond());
}

COleDateTime MoveToOrdinalWeekdayOfMonth(const COleDateTime& date, DWORD code, int monthStep)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    COleDateTime day = date;
    AddMonthsClampDay(day, 1, 0);
    int weekday = SingleWeekday(code);
    auto toWeekday = [&](COleDateTime d) {
        if (weekday)
            d = AddWholeDays(d, (weekday - d.GetDayOfWeek() + 7) % 7);
        return d;
    };
    day = toWeekday(day);
    // Takes day by reference, so each call judges the month the search has reached. True after 28
    // days means that the weekday occurs five times.
    auto sameMonthAfter = [&](double days) { return AddWholeDays(day, days).GetMonth() == day.GetMonth(); };
    switch (code & 0x7F0000) {
    case kOrdinalSecond: day = AddWholeDays(day, 7); break;
    case kOrdinalThird: day = AddWholeDays(day, 14); break;
    case kOrdinalFourth: day = AddWholeDays(day, 21); break;
    // If the first match is the 3rd of a 31-day month, the last is the 31st; if it is the 5th, the
    // last is the 26th and the next-to-last the 19th.
    case kOrdinalLast: day = AddWholeDays(day, sameMonthAfter(28) ? 28 : 21); break;
    case kOrdinalNextToLast: day = AddWholeDays(day, sameMonthAfter(28) ? 21 : 14); break;
    case kOrdinalFifth: {
        bool found = sameMonthAfter(28);
        // Months without a fifth occurrence are skipped in steps of the interval, at least 1. The
        // limit leaves room for rare cases, such as February every 12 months, which needs a leap
        // year starting that month on the right weekday.
        for (int i = 0; i < 255 && !found; ++i) {
            COleDateTime next = day;
            if (!AddMonthsClampDay(next, 1, monthStep < 1 ? 1 : monthStep))
                break;
            day = toWeekday(next);
            found = sameMonthAfter(28);
        }
        if (found)
            day = AddWholeDays(day, 28);
        break;
    }
    default: break;
    }
    return ClampDateRange(day);
}

COleDateTime MoveToOrdinalDayOfMonth(const COleDateTime& date, DWORD code)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    COleDateTime first = FirstOfMonth(date);
    COleDateTime last = AddWholeDays(first, platform::DaysInMonth(first.GetYear(), first.GetMonth()) - 1);
    DWORD ordinal = code & 0x7F0000;
    switch (code & 0x70000000) {
    case kClassDay:
        if (ordinal == kOrdinalLast)
            return last;
        if (ordinal == kOrdinalNextToLast)
            return AddWholeDays(last, -1);
        return AddWholeDays(first, OrdinalNumber(code) - 1);
    case kClassWeekday: {
        if (ordinal == kOrdinalLast || ordinal == kOrdinalNextToLast) {
            int wd = last.GetDayOfWeek();
            // Steps back from Sunday (1) by two days or from Saturday (7) by one, to Friday.
            COleDateTime lastWork = AddWholeDays(last, wd == 1 ? -2 : wd == 7 ? -1 : 0);
            if (ordinal == kOrdinalLast)
                return lastWork;
            // The workday before a Monday is the Friday three days earlier.
            return AddWholeDays(lastWork, lastWork.GetDayOfWeek() == 2 ? -3 : -1);
        }
        return NthMatching(first, OrdinalNumber(code), IsWorkday);
    }
    case kClassWeekend: {
        if (ordinal == kOrdinalLast || ordinal == kOrdinalNextToLast) {
            int wd = last.GetDayOfWeek();
            // On a weekday the last weekend day is the Sunday before: Wednesday (4) goes back 3
            // days.
            COleDateTime lastWeekend = (wd == 1 || wd == 7) ? last : AddWholeDays(last, -(wd - 1));
            if (ordinal == kOrdinalLast)
                return lastWeekend;
            // Before a Sunday comes its Saturday; before a Saturday comes the Sunday six days
            // earlier.
            return AddWholeDays(lastWeekend, lastWeekend.GetDayOfWeek() == 1 ? -1 : -6);
        }
        return NthMatching(first, OrdinalNumber(code), IsWeekendDay);
    }
    default:
        // No class bit, or several at once, gives the 1st.
        return first;
    }
}

} // namespace pvra
