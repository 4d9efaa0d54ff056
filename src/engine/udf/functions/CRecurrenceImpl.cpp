#include "engine/udf/functions/CRecurrenceImpl.h"

namespace {

// What the item model reads as "no occurrence": the pattern walk answers this date then.
const COleDateTime& NoOccurrence()
{
    static const COleDateTime date(1601, 1, 1, 0, 0, 0);
    return date;
}

constexpr double kOneMinute = 1.0 / 1440.0;

} // namespace

bool IsBeforeDate(const COleDateTime& a, const COleDateTime& b)
{
    return a < b && a != b;
}

CString CRecurrenceImpl::FormatDescription(BOOL /*withStart*/, BOOL /*fullStop*/) const
{
    return CString();
}

void CRecurrenceImpl::SetRecurrenceEx(DWORD flags, BYTE firstDayOfWeek, WORD interval, BYTE dayOfMonth,
                                      WORD occurrenceCount, const COleDateTime& start, const COleDateTime& end,
                                      LONG allDay, const COleDateTimeSpan& duration)
{
    m_allDay = allDay;
    m_duration = duration;
    SetRecurrence(flags, firstDayOfWeek, interval, dayOfMonth, occurrenceCount, start, end);
}

bool CRecurrenceImpl::OverlapsRange(const COleDateTime& rangeStart, const COleDateTime& rangeEnd) const
{
    if (!IsBeforeDate(rangeStart, rangeEnd))
        return false;
    const COleDateTime next = GetNextOccurrence(rangeStart);
    const bool nextWithinEnd = !HasEnd() || !IsBeforeDate(m_end, next);
    if (nextWithinEnd && !IsBeforeDate(next, rangeStart) && IsBeforeDate(next, rangeEnd))
        return true;
    if (!IsBeforeDate(m_start, next))
        return false;

    const COleDateTime previous = GetPreviousByPattern(next);
    if (previous == NoOccurrence() || IsBeforeDate(previous, m_start))
        return false;
    // A step back that lands after the end date is no occurrence of the series (an ended series
    // would otherwise still show its length in every later range).
    if (HasEnd() && IsBeforeDate(m_end, previous))
        return false;
    const COleDateTimeSpan length = double(m_duration) == 0.0 && m_duration.GetStatus() == COleDateTimeSpan::valid
                                        ? COleDateTimeSpan(kOneMinute)
                                        : m_duration;
    const COleDateTime previousEnd = previous + length;
    return IsBeforeDate(previous, rangeEnd) && IsBeforeDate(rangeStart, previousEnd);
}
