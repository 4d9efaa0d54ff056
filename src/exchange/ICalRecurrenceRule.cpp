#include "exchange/ICalRecurrenceRule.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceDates.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CLogMan.h"
#include "exchange/ICalConversions.h"

#include <cstdlib>

namespace {

constexpr DWORD kWorkWeek = recur::kMonday | recur::kTuesday | recur::kWednesday | recur::kThursday | recur::kFriday;
constexpr DWORD kWeekend = recur::kSaturday | recur::kSunday;
constexpr int kMaxCount = 0xFFFF; // the pattern keeps the count in 16 bits
// A counted-out end stays inside the years where every calendar agrees with plain day arithmetic:
// after the Gregorian change and well before the last year the library walks to.
constexpr int kPlainFirstYear = 1600;
constexpr int kPlainLastYear = 2500;
constexpr long long kPlainMostDays = 366LL * (kPlainLastYear - kPlainFirstYear);

int Fail(int code)
{
    QLOG_ERROR(HRESULT(code), CString());
    return code;
}

int CountOf(const short* list, int size)
{
    int n = 0;
    while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

bool Present(const short* list) { return list[0] != ICAL_RECURRENCE_ARRAY_MAX; }

// Moves the date forward by at most `days` days until its weekday is in the set.
bool MoveToWeekdayIn(COleDateTime& date, DWORD weekdays, int days)
{
    for (int i = 0; i <= days; ++i, date += COleDateTimeSpan(1.0))
        if (weekdays & recur::WeekdayBit(date.GetDayOfWeek()))
            return true;
    return false;
}

// Plain weekdays of BYDAY as bits; -2 for an entry with a position.
int PlainWeekdays(const icalrecurrencetype& rule, DWORD& weekdays)
{
    weekdays = 0;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (icalrecurrencetype_day_position(rule.by_day[i]) != 0)
            return icalrule::kInexpressible;
        weekdays |= recur::WeekdayBit(int(icalrecurrencetype_day_day_of_week(rule.by_day[i])));
    }
    return icalrule::kRead;
}

// The end of the series from UNTIL. A floating UNTIL is wall time of the series' zone, as the library
// reads it.
int ReadUntil(const icalrecurrencetype& rule, const TIME_ZONE_INFORMATION& zone, ICalRulePattern& pattern)
{
    const icaltimetype& until = rule.until;
    if (icaltime_is_null_time(until))
        return icalrule::kFaulty;
    if (!ICalFieldsToDateTime(until.year, until.month, until.day, until.hour, until.minute, until.second, pattern.end))
        return icalrule::kFaulty;
    if (!until.is_date && icaltime_is_utc(until) && !ICalUtcToZoneTime(until, zone, pattern.end))
        return icalrule::kFaulty;
    pattern.flags |= recur::kHasEnd;
    return icalrule::kRead;
}

// The days between two occurrences of a rule that steps by whole days or weeks from its DTSTART and
// expands nothing: DAILY or WEEKLY without any BY part, or WEEKLY whose one BYDAY is DTSTART's own
// weekday. Its n-th occurrence is DTSTART moved by n - 1 steps, the time of day kept, as the library
// walks it. 0 for every other rule.
int PlainDayStep(const icalrecurrencetype& rule, const icaltimetype& dtstart)
{
    if (rule.rscale != nullptr || rule.skip != ICAL_SKIP_OMIT || !icaltime_is_null_time(rule.until) ||
        Present(rule.by_second) ||
        Present(rule.by_minute) || Present(rule.by_hour) || Present(rule.by_month_day) ||
        Present(rule.by_year_day) || Present(rule.by_week_no) || Present(rule.by_month) ||
        Present(rule.by_set_pos) || rule.interval <= 0)
        return 0;
    if (rule.freq == ICAL_DAILY_RECURRENCE)
        return Present(rule.by_day) ? 0 : rule.interval;
    if (rule.freq != ICAL_WEEKLY_RECURRENCE)
        return 0;
    if (Present(rule.by_day)) {
        const int entries = CountOf(rule.by_day, ICAL_BY_DAY_SIZE);
        if (entries != 1 || icalrecurrencetype_day_position(rule.by_day[0]) != 0 ||
            int(icalrecurrencetype_day_day_of_week(rule.by_day[0])) != icaltime_day_of_week(dtstart))
            return 0;
    }
    return 7 * rule.interval;
}

// The last of COUNT occurrences: counted out for a plain rule (PlainDayStep), else walked with the
// library's iterator, whose set-up and steps cost more than the rest of reading the series. False when
// the series ends before COUNT occurrences (the library finds no more).
bool LastOfCount(const icalrecurrencetype& rule, const icaltimetype& dtstart, icaltimetype& last, bool& faulty)
{
    faulty = false;
    if (const int step = PlainDayStep(rule, dtstart);
        step > 0 && icaltime_is_valid_time(dtstart) && dtstart.year >= kPlainFirstYear) {
        // Within the years the library walks: beyond them it would have stopped early.
        const long long days = static_cast<long long>(step) * (rule.count - 1);
        if (days <= kPlainMostDays) {
            last = dtstart;
            icaltime_adjust(&last, int(days), 0, 0, 0);
            if (last.year <= kPlainLastYear)
                return true;
        }
    }
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, dtstart);
    if (!iterator) {
        faulty = true;
        return false;
    }
    last = icaltime_null_time();
    int found = 0;
    for (; found < rule.count; ++found) {
        const icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next))
            break;
        last = next;
    }
    icalrecur_iterator_free(iterator);
    return found == rule.count;
}

int ReadEnd(const icalrecurrencetype& rule, const TIME_ZONE_INFORMATION& zone, const icaltimetype& dtstart,
            ICalRulePattern& pattern)
{
    if (rule.count > 0) {
        if (rule.count > kMaxCount)
            return icalrule::kInexpressible;
        icaltimetype last = icaltime_null_time();
        bool faulty = false;
        if (LastOfCount(rule, dtstart, last, faulty)) {
            pattern.count = WORD(rule.count);
            pattern.flags |= recur::kHasEnd | recur::kEndsAfterCount;
        } else if (faulty) {
            return icalrule::kFaulty;
        }
        if (pattern.count == 0)
            return ReadUntil(rule, zone, pattern);
        if (!ICalFieldsToDateTime(last.year, last.month, last.day, last.hour, last.minute, last.second, pattern.end))
            return icalrule::kFaulty;
        if (!last.is_date && icaltime_is_utc(last) && !ICalUtcToZoneTime(last, zone, pattern.end))
            return icalrule::kFaulty;
        return icalrule::kRead;
    }
    if (!icaltime_is_null_time(rule.until))
        return ReadUntil(rule, zone, pattern);
    return icalrule::kRead;
}

int TimePart(const short* list, int size, int fallback, int maximum, int& value)
{
    const int n = CountOf(list, size);
    if (n > 1)
        return icalrule::kInexpressible;
    value = n == 1 ? list[0] : fallback;
    if (value < 0 || value > maximum)
        return icalrule::kFaulty;
    return icalrule::kRead;
}

int ReadDaily(const icalrecurrencetype& rule, ICalRulePattern& pattern)
{
    if (Present(rule.by_month_day) || Present(rule.by_month) || Present(rule.by_set_pos))
        return icalrule::kInexpressible;
    if (!Present(rule.by_day)) {
        pattern.flags |= recur::kDaily | recur::kIntervalForm;
        pattern.dayOfMonth = WORD(pattern.start.GetDay());
        return icalrule::kRead;
    }
    DWORD weekdays = 0;
    if (PlainWeekdays(rule, weekdays) != icalrule::kRead)
        return icalrule::kInexpressible;
    if (weekdays == 0)
        return icalrule::kFaulty;
    if (weekdays == kWorkWeek) {
        MoveToWeekdayIn(pattern.start, kWorkWeek, 3);
        pattern.flags |= recur::kDaily | recur::kSecondForm;
    } else {
        if (!MoveToWeekdayIn(pattern.start, weekdays, 6))
            return icalrule::kFaulty;
        pattern.flags |= weekdays | recur::kWeekly | recur::kIntervalForm;
    }
    pattern.dayOfMonth = WORD(pattern.start.GetDay());
    return icalrule::kRead;
}

int ReadWeekly(const icalrecurrencetype& rule, ICalRulePattern& pattern)
{
    if (Present(rule.by_month_day) || Present(rule.by_month) || Present(rule.by_set_pos))
        return icalrule::kInexpressible;
    DWORD weekdays = 0;
    if (PlainWeekdays(rule, weekdays) != icalrule::kRead)
        return icalrule::kInexpressible;
    if (weekdays == 0)
        weekdays = recur::WeekdayBit(pattern.start.GetDayOfWeek());
    if (!MoveToWeekdayIn(pattern.start, weekdays, 6))
        return icalrule::kFaulty;
    pattern.flags |= weekdays | recur::kWeekly | recur::kIntervalForm;
    pattern.dayOfMonth = WORD(pattern.start.GetDay());
    return icalrule::kRead;
}

bool PositionToOrdinal(int position, DWORD& ordinal)
{
    static const DWORD first[] = {recur::kFirst, recur::kSecond, recur::kThird, recur::kFourth, recur::kFifth};
    if (position >= 1 && position <= 5)
        ordinal = first[position - 1];
    else if (position == -1)
        ordinal = recur::kLast;
    else if (position == -2)
        ordinal = recur::kSecondToLast;
    else
        return false;
    return true;
}

void PlaceCandidate(COleDateTime& candidate, DWORD flags, int stepMonths)
{
    if (flags & recur::kDayKindMask)
        MoveToOrdinalDayOfMonth(candidate, flags);
    else
        MoveToOrdinalWeekdayOfMonth(candidate, flags, stepMonths);
}

// BYDAY of monthly and yearly rules: the n-th weekday, weekday or weekend day of the month.
int ReadWeekdayRule(const icalrecurrencetype& rule, int stepMonths, ICalRulePattern& pattern)
{
    int position = 0;
    DWORD weekdays = 0;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int entry = rule.by_day[i];
        if (entry == 0)
            return icalrule::kInexpressible;
        const int entryPosition = entry / 8;
        if (i == 0)
            position = entryPosition;
        else if (entryPosition != 0 && entryPosition != position)
            return icalrule::kInexpressible;
        weekdays |= recur::WeekdayBit(std::abs(entry) % 8);
    }
    if (position == 0) {
        const int n = CountOf(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
        if (n == 0)
            return icalrule::kFaulty;
        if (n > 1)
            return icalrule::kInexpressible;
        position = rule.by_set_pos[0];
    }
    DWORD kind = 0;
    if (weekdays == 0)
        return icalrule::kFaulty;
    if (weekdays == kWorkWeek)
        kind = recur::kWorkWeekday;
    else if (weekdays == kWeekend)
        kind = recur::kWeekendDay;
    else if (weekdays & (weekdays - 1))
        return icalrule::kInexpressible;
    if (!MoveToWeekdayIn(pattern.start, weekdays, 6))
        return icalrule::kFaulty;
    DWORD ordinal = 0;
    if (!PositionToOrdinal(position, ordinal))
        return icalrule::kInexpressible;
    pattern.flags |= kind ? (kind | ordinal) : (weekdays | ordinal);
    COleDateTime candidate = pattern.start;
    PlaceCandidate(candidate, pattern.flags, stepMonths);
    if (candidate < pattern.start) {
        if (!AddMonthsClampDay(candidate, pattern.start.GetDay(), stepMonths))
            return icalrule::kFaulty;
        PlaceCandidate(candidate, pattern.flags, stepMonths);
    }
    pattern.start = candidate;
    pattern.dayOfMonth = WORD(candidate.GetDay());
    return icalrule::kRead;
}

// MONTHLY, and YEARLY after its month is placed: type is kMonthly or kYearly.
int ReadMonthForm(const icalrecurrencetype& rule, DWORD type, int stepMonths, ICalRulePattern& pattern)
{
    const int days = CountOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    if (days > 1)
        return icalrule::kInexpressible;
    if (days == 1) {
        const int day = rule.by_month_day[0];
        if (day >= 1 && day <= 31) {
            pattern.dayOfMonth = WORD(day);
            if (pattern.start.GetDay() != day && !AddMonthsClampDay(pattern.start, day, 0))
                return icalrule::kFaulty;
            pattern.flags |= type | recur::kIntervalForm;
            return icalrule::kRead;
        }
        if (day != -1 && day != -2)
            return icalrule::kInexpressible;
        pattern.flags |= recur::kAnyDay | recur::kSecondForm | (day == -1 ? recur::kLast : recur::kSecondToLast);
        MoveToOrdinalDayOfMonth(pattern.start, pattern.flags);
        pattern.dayOfMonth = WORD(pattern.start.GetDay());
        pattern.flags |= type;
        return icalrule::kRead;
    }
    if (!Present(rule.by_day)) {
        pattern.dayOfMonth = WORD(pattern.start.GetDay());
        pattern.flags |= type | recur::kIntervalForm;
        return icalrule::kRead;
    }
    const int result = ReadWeekdayRule(rule, stepMonths, pattern);
    if (result == icalrule::kRead)
        pattern.flags |= type | recur::kSecondForm;
    return result;
}

int ReadYearly(const icalrecurrencetype& rule, ICalRulePattern& pattern)
{
    const int months = CountOf(rule.by_month, ICAL_BY_MONTH_SIZE);
    if (months > 1)
        return icalrule::kInexpressible;
    if (months == 1) {
        const int month = rule.by_month[0];
        if (month < 1 || month > 12)
            return icalrule::kInexpressible;
        if (pattern.start.GetMonth() != month &&
            !AddMonthsClampDay(pattern.start, pattern.start.GetDay(), month - pattern.start.GetMonth()))
            return icalrule::kFaulty;
    }
    return ReadMonthForm(rule, recur::kYearly, 12 * pattern.interval, pattern);
}

// A BYDAY entry with a position the pattern has no ordinal for ("8TU", "-3FR"). Such a rule is refused
// before its COUNT is walked: libical searches for an eighth Tuesday for centuries before it gives up.
bool HasInexpressiblePosition(const icalrecurrencetype& rule)
{
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        DWORD ordinal = 0;
        const int position = rule.by_day[i] / 8;
        if (position != 0 && !PositionToOrdinal(position, ordinal))
            return true;
    }
    return false;
}

int ReadRule(icalproperty* property, const TIME_ZONE_INFORMATION& zone, const icaltimetype& dtstart,
             ICalRulePattern& pattern)
{
    if (pattern.start.GetStatus() != COleDateTime::valid)
        return icalrule::kInexpressible;
    if (icaltime_is_null_time(dtstart))
        return icalrule::kFaulty;
    const icalrecurrencetype rule = icalproperty_get_rrule(property);
    if (Present(rule.by_year_day) || Present(rule.by_week_no))
        return icalrule::kInexpressible;
    // The frequency first: iterating COUNT occurrences of an hourly rule is wasted work.
    if (rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE &&
        rule.freq != ICAL_MONTHLY_RECURRENCE && rule.freq != ICAL_YEARLY_RECURRENCE)
        return icalrule::kInexpressible;
    pattern.weekStart = WORD(rule.week_start);
    pattern.interval = WORD(rule.interval);
    if (rule.interval <= 0 || HasInexpressiblePosition(rule))
        return icalrule::kInexpressible;
    int result = ReadEnd(rule, zone, dtstart, pattern);
    if (result != icalrule::kRead)
        return result;
    int hour = 0, minute = 0, second = 0;
    // The start's fields in one split (-1 each, as its getters give them, when it has none).
    SYSTEMTIME start{};
    const bool split = pattern.start.GetAsSystemTime(start);
    if ((result = TimePart(rule.by_hour, ICAL_BY_HOUR_SIZE, split ? start.wHour : -1, 24, hour)) != icalrule::kRead ||
        (result = TimePart(rule.by_minute, ICAL_BY_MINUTE_SIZE, split ? start.wMinute : -1, 59, minute)) !=
            icalrule::kRead ||
        (result = TimePart(rule.by_second, ICAL_BY_SECOND_SIZE, split ? start.wSecond : -1, 59, second)) !=
            icalrule::kRead)
        return result;
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE: result = ReadDaily(rule, pattern); break;
    case ICAL_WEEKLY_RECURRENCE: result = ReadWeekly(rule, pattern); break;
    case ICAL_MONTHLY_RECURRENCE:
        result = Present(rule.by_month) ? icalrule::kInexpressible
                                        : ReadMonthForm(rule, recur::kMonthly, pattern.interval, pattern);
        break;
    default: result = ReadYearly(rule, pattern); break;
    }
    if (result != icalrule::kRead)
        return result;
    COleDateTime timed;
    SYSTEMTIME day{};
    if (!pattern.start.GetAsSystemTime(day))
        return icalrule::kFaulty; // no day to put the time on
    timed.SetDateTime(day.wYear, day.wMonth, day.wDay, hour, minute, second);
    if (timed.GetStatus() != COleDateTime::valid)
        return icalrule::kFaulty;
    pattern.start = timed;
    return icalrule::kRead;
}

} // namespace

int ReadRecurrenceRule(icalcomponent* component, const TIME_ZONE_INFORMATION& zone, const icaltimetype& dtstart,
                       ICalRulePattern& pattern)
{
    pattern.flags = 0;
    pattern.weekStart = pattern.interval = pattern.dayOfMonth = pattern.count = 0;
    if (!component) {
        icalerror_set_errno(ICAL_BADARG_ERROR);
        return icalrule::kFaulty;
    }
    icalcomponent* inner = icalcomponent_get_inner(component);
    if (!inner) {
        icalerror_set_errno(ICAL_MALFORMEDDATA_ERROR);
        return icalrule::kFaulty;
    }
    icalproperty* property = icalcomponent_get_first_property(inner, ICAL_RRULE_PROPERTY);
    if (!property)
        return icalrule::kNoRule;
    const int result = ReadRule(property, zone, dtstart, pattern);
    return result == icalrule::kRead ? result : Fail(result);
}
