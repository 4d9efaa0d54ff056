#include "core/dates/RecurrenceDates.h"

#include "core/log/CLogMan.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"

namespace {

// Support tools look up a missing fifth weekday under this source name.
constexpr char kRecurrenceDatesLog[] = "SupportTime";

// A month search for a fifth weekday gives up after this many months.
constexpr int kMaxMonthsSearched = 255;

enum class Ordinal { None, First, Second, Third, Fourth, Fifth, Last, SecondToLast };

// The pattern stores exactly one ordinal bit; should several be set, the lowest wins.
Ordinal GetOrdinal(DWORD flags)
{
    if (flags & recur::kFirst)
        return Ordinal::First;
    if (flags & recur::kSecond)
        return Ordinal::Second;
    if (flags & recur::kThird)
        return Ordinal::Third;
    if (flags & recur::kFourth)
        return Ordinal::Fourth;
    if (flags & recur::kLast)
        return Ordinal::Last;
    if (flags & recur::kSecondToLast)
        return Ordinal::SecondToLast;
    if (flags & recur::kFifth)
        return Ordinal::Fifth;
    return Ordinal::None;
}

// 1 for first .. 5 for fifth; an absent ordinal counts as first.
int OrdinalCount(Ordinal ordinal)
{
    switch (ordinal) {
    case Ordinal::Second: return 2;
    case Ordinal::Third: return 3;
    case Ordinal::Fourth: return 4;
    case Ordinal::Fifth: return 5;
    default: return 1;
    }
}

// The weekday (1..7) when the set names exactly one, else 0.
int SingleWeekday(DWORD flags)
{
    DWORD set = flags & recur::kWeekdayMask;
    if (set == 0 || (set & (set - 1)) != 0)
        return 0;
    for (int weekday = 1; weekday <= 7; ++weekday)
        if (set == recur::WeekdayBit(weekday))
            return weekday;
    return 0;
}

// Weekday numbers wrap 7 -> 1; any integer is mapped into 1..7.
int WrapWeekday(int weekday)
{
    return ((weekday - 1) % 7 + 7) % 7 + 1;
}

bool IsWeekendDay(int weekday)
{
    return weekday == 1 || weekday == 7;
}

void AddDays(COleDateTime& date, int days)
{
    date += COleDateTimeSpan(double(days));
}

// Day 1 of the date's month with the time of day kept; false for a date that is not valid.
bool MoveToFirstOfMonth(COleDateTime& date)
{
    SYSTEMTIME st;
    if (!date.GetAsSystemTime(st))
        return false;
    date.SetDateTime(st.wYear, st.wMonth, 1, st.wHour, st.wMinute, st.wSecond);
    return true;
}

// From any day of a month, the first day of that month with the given weekday (0: no move).
void MoveToFirstWeekdayFrom(COleDateTime& date, int weekday)
{
    if (weekday != 0)
        AddDays(date, (weekday - date.GetDayOfWeek() + 7) % 7);
}

bool StaysInMonth(const COleDateTime& date, int days)
{
    return (date + COleDateTimeSpan(double(days))).GetMonth() == date.GetMonth();
}

// The date is on the first occurrence of its weekday in the month; moves on to a month that has a
// fifth one, monthInterval months at a time.
void MoveToFifthWeekday(COleDateTime& date, int weekday, int monthInterval)
{
    if (StaysInMonth(date, 28)) {
        AddDays(date, 28);
        return;
    }
    // Stepping by zero months would try the same month over and over.
    if (monthInterval == 0)
        return;
    for (int tried = 0; tried < kMaxMonthsSearched; ++tried) {
        COleDateTime next = date;
        if (!AddMonthsClampDay(next, 1, monthInterval))
            return;
        MoveToFirstWeekdayFrom(next, weekday);
        date = next;
        if (StaysInMonth(date, 28)) {
            AddDays(date, 28);
            return;
        }
    }
}

// Day numbers of the month, from day 1 at the given weekday: the n-th day for which the test holds.
template <typename Test>
int NthMatchingDay(int weekdayOfFirst, int daysInMonth, int n, Test test)
{
    int count = 0;
    for (int day = 1; day <= daysInMonth; ++day) {
        if (test(WrapWeekday(weekdayOfFirst + day - 1)) && ++count == n)
            return day;
    }
    return 1;
}

// Days to go back from the month's last day to the last (second-to-last) Monday-to-Friday day.
int BackToLastWorkWeekday(int weekdayOfLast, bool secondToLast)
{
    if (!secondToLast)
        return weekdayOfLast == 7 ? 1 : weekdayOfLast == 1 ? 2 : 0;
    switch (weekdayOfLast) {
    case 1: return 3; // Sunday: back to Thursday
    case 7: return 2; // Saturday: back to Thursday
    case 2: return 3; // Monday: back to the Friday before
    default: return 1;
    }
}

// Days to go back from the month's last day to the last (second-to-last) Saturday or Sunday.
int BackToLastWeekendDay(int weekdayOfLast, bool secondToLast)
{
    if (!secondToLast)
        return IsWeekendDay(weekdayOfLast) ? 0 : weekdayOfLast - 1;
    if (weekdayOfLast == 1)
        return 1; // Sunday: the Saturday before
    if (weekdayOfLast == 7)
        return 6; // Saturday: the Sunday of the week before
    return weekdayOfLast; // Monday to Friday: the Saturday before the last Sunday
}

// The ordinal date of a month for the monthly and yearly second form, from day 1 of that month.
bool PlaceOrdinal(COleDateTime& date, DWORD flags)
{
    if (flags & recur::kDayKindMask) {
        MoveToOrdinalDayOfMonth(date, flags);
        return true;
    }
    return MoveToWeekdayInMask(date, flags) && MoveToOrdinalWeek(date, flags);
}

} // namespace

bool MoveToWeekdayInMask(COleDateTime& date, DWORD flags)
{
    int target = SingleWeekday(flags);
    int weekday = date.GetDayOfWeek();
    if (target == 0 || weekday < 1)
        return false;
    AddDays(date, (target - weekday + 7) % 7);
    return true;
}

bool MoveToOrdinalWeek(COleDateTime& date, DWORD flags)
{
    const int month = date.GetMonth();
    if (month < 1)
        return false;
    const COleDateTime plus28 = date + COleDateTimeSpan(28.0);
    const bool fifthInMonth = plus28.GetMonth() == month;
    switch (GetOrdinal(flags)) {
    case Ordinal::First:
        return true;
    case Ordinal::Second:
        AddDays(date, 7);
        return true;
    case Ordinal::Third:
        AddDays(date, 14);
        return true;
    case Ordinal::Fourth:
        AddDays(date, 21);
        return true;
    case Ordinal::Last:
        AddDays(date, fifthInMonth ? 28 : 21);
        return true;
    case Ordinal::SecondToLast:
        AddDays(date, fifthInMonth ? 21 : 14);
        return true;
    case Ordinal::Fifth:
        if (!fifthInMonth) {
            GetAppLog()->LogError(1, CString(), CString(), 3, kRecurrenceDatesLog, __LINE__);
            return false;
        }
        date = plus28;
        return true;
    case Ordinal::None:
        break;
    }
    return false;
}

void MoveToOrdinalWeekdayOfMonth(COleDateTime& date, DWORD flags, int monthInterval)
{
    const Ordinal ordinal = GetOrdinal(flags);
    const int weekday = SingleWeekday(flags);
    if (ordinal == Ordinal::Fifth) { // may move on to a later month
        if (!MoveToFirstOfMonth(date))
            return;
        MoveToFirstWeekdayFrom(date, weekday);
        MoveToFifthWeekday(date, weekday, monthInterval);
        return;
    }
    // The day is worked out from one reading of the date: this runs for every step of a monthly series.
    SYSTEMTIME st;
    if (!date.GetAsSystemTime(st))
        return;
    const int weekdayOfFirst = WrapWeekday(int(st.wDayOfWeek) + 1 - (int(st.wDay) - 1) % 7);
    const int firstMatch = weekday == 0 ? 1 : 1 + (weekday - weekdayOfFirst + 7) % 7;
    const bool fifthFits = firstMatch + 28 <= platform::DaysInMonth(st.wYear, st.wMonth);
    int day = firstMatch;
    switch (ordinal) {
    case Ordinal::Second: day += 7; break;
    case Ordinal::Third: day += 14; break;
    case Ordinal::Fourth: day += 21; break;
    case Ordinal::Last: day += fifthFits ? 28 : 21; break;
    case Ordinal::SecondToLast: day += fifthFits ? 21 : 14; break;
    default: break;
    }
    date.SetDateTime(st.wYear, st.wMonth, day, st.wHour, st.wMinute, st.wSecond);
}

void MoveToOrdinalDayOfMonth(COleDateTime& date, DWORD flags)
{
    if (!MoveToFirstOfMonth(date))
        return;
    const int daysInMonth = platform::DaysInMonth(date.GetYear(), date.GetMonth());
    const int weekdayOfFirst = date.GetDayOfWeek();
    const int weekdayOfLast = WrapWeekday(weekdayOfFirst + daysInMonth - 1);
    const Ordinal ordinal = GetOrdinal(flags);
    const bool fromEnd = ordinal == Ordinal::Last || ordinal == Ordinal::SecondToLast;
    const bool secondToLast = ordinal == Ordinal::SecondToLast;
    const int n = OrdinalCount(ordinal);

    int day = 1;
    if (flags & recur::kAnyDay) {
        day = fromEnd ? daysInMonth - (secondToLast ? 1 : 0) : n;
    } else if (flags & recur::kWorkWeekday) {
        day = fromEnd ? daysInMonth - BackToLastWorkWeekday(weekdayOfLast, secondToLast)
                      : NthMatchingDay(weekdayOfFirst, daysInMonth, n, [](int w) { return !IsWeekendDay(w); });
    } else if (flags & recur::kWeekendDay) {
        day = fromEnd ? daysInMonth - BackToLastWeekendDay(weekdayOfLast, secondToLast)
                      : NthMatchingDay(weekdayOfFirst, daysInMonth, n, IsWeekendDay);
    }
    AddDays(date, day - 1);
}

COleDateTime MoveToFirstWeekdayOfWeek(const COleDateTime& date, int firstDayOfWeek, DWORD flags)
{
    int offset = 0;
    for (int i = 0; i <= 6; ++i) {
        if (flags & recur::WeekdayBit(WrapWeekday(firstDayOfWeek + i))) {
            offset = i;
            break;
        }
    }
    const int place = ((date.GetDayOfWeek() - firstDayOfWeek) % 7 + 7) % 7;
    return date + COleDateTimeSpan(double(offset - place));
}

COleDateTime MoveToLastWeekdayOfWeek(const COleDateTime& date, int firstDayOfWeek, DWORD flags)
{
    int offset = 0;
    for (int i = 6; i >= 0; --i) {
        if (flags & recur::WeekdayBit(WrapWeekday(firstDayOfWeek + i))) {
            offset = i;
            break;
        }
    }
    const int place = ((date.GetDayOfWeek() - firstDayOfWeek) % 7 + 7) % 7;
    return date + COleDateTimeSpan(double(offset - place));
}

bool FindFirstRecurrenceDate(const COleDateTime& start, int interval, int dayOfMonth, int monthOfYear, DWORD flags,
                             COleDateTime& first)
{
    // Candidates are compared with the start's day, not its time: a start at 10:00 on the pattern's
    // day is itself the first occurrence.
    const COleDateTime startDay = GetDatePart(start);
    if (startDay.GetStatus() != COleDateTime::valid)
        return false;
    const int year = startDay.GetYear();
    const DWORD form = flags & recur::kFormMask;

    switch (flags & recur::kKindMask) {
    case recur::kDaily:
        if (form == recur::kIntervalForm) {
            first = startDay;
            return true;
        }
        if (form == recur::kSecondForm) {
            COleDateTime r = startDay;
            for (int step = 0; step < 3 && IsWeekendDay(r.GetDayOfWeek()); ++step)
                AddDays(r, 1);
            first = r;
            return true;
        }
        break;
    case recur::kWeekly:
        if (form == recur::kIntervalForm) {
            first = startDay;
            return true;
        }
        break;
    case recur::kMonthly:
    case recur::kYearly: {
        const bool yearly = (flags & recur::kKindMask) == recur::kYearly;
        const int month = yearly ? monthOfYear : startDay.GetMonth();
        const int months = yearly ? 12 * interval : interval;
        if (form == recur::kSecondForm) {
            COleDateTime r;
            if (r.SetDate(year, month, 1) != COleDateTime::valid || !PlaceOrdinal(r, flags))
                return false;
            if (r < startDay) {
                if (!AddMonthsClampDay(r, 1, months) || !PlaceOrdinal(r, flags))
                    return false;
            }
            first = r;
            return true;
        }
        if (form == recur::kIntervalForm) {
            COleDateTime r;
            if (r.SetDate(year, month, 1) != COleDateTime::valid || !AddMonthsClampDay(r, dayOfMonth, 0))
                return false;
            if (r < startDay && !AddMonthsClampDay(r, dayOfMonth, months))
                return false;
            first = r;
            return true;
        }
        break;
    }
    default:
        return false;
    }
    if (form == recur::kAfterCompletion) {
        first = startDay;
        return true;
    }
    return false;
}
