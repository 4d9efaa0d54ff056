// The occurrence arithmetic of CBaseRecurrenceImpl. The same rules run inside the database's
// function library, so any change here changes which rows the database finds in a time range.
#include "items/CBaseRecurrenceImpl.h"

#include "core/dates/DateTimeUtils.h"
#include "items/ItemDates.h"
#include "core/dates/RecurrenceDates.h"

namespace {

// A count of occurrences stops here: the dialogs show at most 999 and a longer walk only costs time.
constexpr int kMaxCountedOccurrences = 1000;

bool IsWorkWeekday(int weekday)
{
    return weekday >= 2 && weekday <= 6;
}

int WrapWeekday(int weekday)
{
    return ((weekday - 1) % 7 + 7) % 7 + 1;
}

// The place of a date in its week, 0 for the first day of the week.
int PlaceInWeek(const COleDateTime& date, int firstDayOfWeek)
{
    return ((date.GetDayOfWeek() - firstDayOfWeek) % 7 + 7) % 7;
}

COleDateTime PlusDays(const COleDateTime& date, int days)
{
    return date + COleDateTimeSpan(double(days));
}

// Whole calendar days from one date's day to another's.
int WholeDaysBetween(const COleDateTime& from, const COleDateTime& to)
{
    return int((GetDatePart(to) - GetDatePart(from)).GetTotalDays());
}

int MonthsBetween(const COleDateTime& from, const COleDateTime& to)
{
    return (to.GetYear() - from.GetYear()) * 12 + to.GetMonth() - from.GetMonth();
}

// The place of a day count within a period of days, 0 .. period - 1 also for a negative count (a
// date up to half a second before a start at midnight lies on the day before).
int PlaceInPeriod(int days, int period)
{
    return (days % period + period) % period;
}

// Rounds a non-negative count of units down to a multiple of the interval.
int RoundDownToInterval(int count, int interval)
{
    return interval == 1 ? count : count / interval * interval;
}

// The ordinal move of the monthly and yearly second form; monthStep is the pattern's step in months
// (negative when stepping back), along which a missing fifth weekday is looked for.
void MoveToOrdinalDate(COleDateTime& date, DWORD flags, int monthStep)
{
    if (flags & recur::kDayKindMask)
        MoveToOrdinalDayOfMonth(date, flags);
    else
        MoveToOrdinalWeekdayOfMonth(date, flags, monthStep);
}

// A walk goes on only while each step lands strictly later (earlier) than where it stood.
bool Advances(const COleDateTime& from, const COleDateTime& to, int direction)
{
    if (to == from)
        return false;
    return direction > 0 ? from < to : to < from;
}

} // namespace

BOOL CBaseRecurrenceImpl::IsOccurrenceDate(const COleDateTime& date) const
{
    if ((m_flags & recur::kFormMask) == recur::kAfterCompletion)
        return TRUE;
    if (date < m_start)
        return FALSE;
    if (HasEnd() && m_end < date)
        return FALSE;
    return GetNextOccurrence(date) == date;
}

COleDateTime CBaseRecurrenceImpl::GetNextOccurrence(const COleDateTime& date) const
{
    const COleDateTime& start = m_start;
    if (!(start < date || start == date))
        return start;
    const DWORD form = m_flags & recur::kFormMask;
    if (form == recur::kAfterCompletion)
        return date;
    const int interval = m_interval;

    switch (m_flags & recur::kKindMask) {
    case recur::kDaily:
        if (form == recur::kIntervalForm) {
            if (interval == 0)
                return start;
            COleDateTime next = CombineDateAndTime(date, start);
            const int remainder = PlaceInPeriod(WholeDaysBetween(start, date), interval);
            if (remainder > 0)
                next = PlusDays(next, interval - remainder);
            if (next < date)
                next = PlusDays(next, interval);
            return next;
        }
        if (form == recur::kSecondForm) {
            COleDateTime next = CombineDateAndTime(date, start);
            for (int tries = 0; tries < 3; ++tries) {
                if (IsWorkWeekday(next.GetDayOfWeek())) {
                    if (next < date) {
                        do
                            next = PlusDays(next, 1);
                        while (!IsWorkWeekday(next.GetDayOfWeek()) && next.GetStatus() == COleDateTime::valid);
                    }
                    return next;
                }
                next = PlusDays(next, 1);
            }
            return next;
        }
        return start;

    case recur::kWeekly: {
        if (interval == 0)
            return start;
        const int firstDayOfWeek = m_firstDayOfWeek;
        const int period = 7 * interval;
        COleDateTime weekStart = PlusDays(start, -PlaceInWeek(start, firstDayOfWeek));
        if (date < weekStart)
            weekStart = PlusDays(weekStart, -period);
        // The first day of the active week that holds the date, at the start's time.
        const int intoPeriod = PlaceInPeriod(WholeDaysBetween(weekStart, date), period);
        COleDateTime day = CombineDateAndTime(PlusDays(date, -intoPeriod), start);
        for (int week = 0; week < 2; ++week) {
            for (int i = 0; i < 7; ++i) {
                COleDateTime candidate = PlusDays(day, i);
                if ((m_flags & recur::WeekdayBit(WrapWeekday(firstDayOfWeek + i))) && !(candidate < date))
                    return candidate;
            }
            day = PlusDays(day, period);
        }
        return start;
    }

    case recur::kMonthly:
    case recur::kYearly: {
        if (interval == 0)
            return start;
        const bool yearly = (m_flags & recur::kKindMask) == recur::kYearly;
        const int stepMonths = yearly ? 12 * interval : interval;
        const int months = yearly ? 12 * RoundDownToInterval(date.GetYear() - start.GetYear(), interval)
                                  : RoundDownToInterval(MonthsBetween(start, date), interval);
        if (form == recur::kIntervalForm) {
            // Monthly on the day-of-month field; yearly on the start's day, so 29 February comes back
            // in every leap year.
            const int day = yearly ? start.GetDay() : m_dayOfMonth;
            COleDateTime next = start;
            if (!AddMonthsClampDay(next, day, months))
                return start;
            if (next < date && !AddMonthsClampDay(next, day, stepMonths))
                return start;
            return next;
        }
        if (form == recur::kSecondForm) {
            const int day = start.GetDay();
            COleDateTime next = start;
            if (!AddMonthsClampDay(next, day, months))
                return start;
            MoveToOrdinalDate(next, m_flags, stepMonths);
            if (next < date) {
                if (!AddMonthsClampDay(next, day, stepMonths))
                    return start;
                MoveToOrdinalDate(next, m_flags, stepMonths);
            }
            return next;
        }
        return start;
    }

    default:
        return start;
    }
}

COleDateTime CBaseRecurrenceImpl::StepByPattern(const COleDateTime& occurrence, int direction) const
{
    const DWORD form = m_flags & recur::kFormMask;
    const int interval = m_interval;

    switch (m_flags & recur::kKindMask) {
    case recur::kDaily:
        if (form == recur::kIntervalForm)
            return PlusDays(occurrence, direction * interval);
        if (form == recur::kSecondForm) {
            COleDateTime step = occurrence;
            for (int tries = 0; tries < 3; ++tries) {
                step = PlusDays(step, direction);
                if (IsWorkWeekday(step.GetDayOfWeek()))
                    break;
            }
            return step;
        }
        // No step: no occurrence before or after this one.
        return direction < 0 ? itemdates::RangeStart() : itemdates::RangeEnd();

    case recur::kWeekly: {
        if (interval == 0)
            return occurrence;
        const int firstDayOfWeek = m_firstDayOfWeek;
        const int place = PlaceInWeek(occurrence, firstDayOfWeek);
        if (direction > 0) {
            for (int i = place + 1; i <= 6; ++i)
                if (m_flags & recur::WeekdayBit(WrapWeekday(firstDayOfWeek + i)))
                    return PlusDays(occurrence, i - place);
            return PlusDays(MoveToFirstWeekdayOfWeek(occurrence, firstDayOfWeek, m_flags), 7 * interval);
        }
        for (int i = place - 1; i >= 0; --i)
            if (m_flags & recur::WeekdayBit(WrapWeekday(firstDayOfWeek + i)))
                return PlusDays(occurrence, i - place);
        return PlusDays(MoveToLastWeekdayOfWeek(occurrence, firstDayOfWeek, m_flags), -7 * interval);
    }

    case recur::kMonthly:
    case recur::kYearly: {
        if (interval == 0 || (form != recur::kIntervalForm && form != recur::kSecondForm))
            return occurrence;
        const bool yearly = (m_flags & recur::kKindMask) == recur::kYearly;
        const int stepMonths = direction * (yearly ? 12 * interval : interval);
        const int day = yearly || form == recur::kSecondForm ? m_start.GetDay() : m_dayOfMonth;
        COleDateTime step = occurrence;
        if (!AddMonthsClampDay(step, day, stepMonths))
            return m_start;
        if (form == recur::kSecondForm)
            MoveToOrdinalDate(step, m_flags, stepMonths);
        return step;
    }

    default:
        return m_start;
    }
}

COleDateTime CBaseRecurrenceImpl::GetPreviousByPattern(const COleDateTime& occurrence) const
{
    return StepByPattern(occurrence, -1);
}

COleDateTime CBaseRecurrenceImpl::GetNextByPattern(const COleDateTime& occurrence) const
{
    return StepByPattern(occurrence, +1);
}

bool CBaseRecurrenceImpl::GetPreviousOccurrence(const COleDateTime& occurrence, COleDateTime& previous) const
{
    if (!IsRecurring() || occurrence == m_start)
        return false;
    const COleDateTime step = StepByPattern(occurrence, -1);
    if (!Advances(occurrence, step, -1) || step < GetDatePart(m_start))
        return false;
    previous = step;
    return true;
}

bool CBaseRecurrenceImpl::GetFollowingOccurrence(const COleDateTime& occurrence, COleDateTime& following) const
{
    if (!IsRecurring())
        return false;
    const COleDateTime step = StepByPattern(occurrence, +1);
    if (!Advances(occurrence, step, +1) || (HasEnd() && m_end < step))
        return false;
    following = step;
    return true;
}

COleDateTime CBaseRecurrenceImpl::GetNthOccurrence(const COleDateTime& date, int n) const
{
    COleDateTime current = GetNextOccurrence(date);
    for (int i = 1; i < n; ++i) {
        const COleDateTime step = StepByPattern(current, +1);
        if (!Advances(current, step, +1))
            break;
        current = step;
    }
    return current;
}

int CBaseRecurrenceImpl::CountOccurrencesUntil(const COleDateTime& date, const COleDateTime& limit) const
{
    COleDateTime current = GetNextOccurrence(date);
    int count = 0;
    while ((current < limit || current == limit) && count < kMaxCountedOccurrences) {
        ++count;
        const COleDateTime step = StepByPattern(current, +1);
        if (!Advances(current, step, +1))
            break;
        current = step;
    }
    return count;
}
