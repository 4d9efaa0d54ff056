#include "items/CBaseRecurrenceImpl.h"

#include <algorithm>

CBaseRecurrenceImpl::~CBaseRecurrenceImpl() = default;

void CBaseRecurrenceImpl::SetRecurrence(DWORD flags, BYTE firstDayOfWeek, WORD interval, BYTE dayOfMonth,
                                        WORD occurrenceCount, const COleDateTime& start, const COleDateTime& end)
{
    m_flags = flags;
    m_firstDayOfWeek = firstDayOfWeek;
    m_interval = interval;
    m_dayOfMonth = dayOfMonth;
    m_occurrenceCount = occurrenceCount;
    m_start = start;
    if (flags & recur::kHasEnd)
        m_end = end;
}

HRESULT CBaseRecurrenceImpl::ClearRecurrence()
{
    m_flags = 0;
    m_interval = 0;
    m_occurrenceCount = 0;
    m_dayOfMonth = 0;
    m_firstDayOfWeek = 0;
    m_start = COleDateTime(0.0);
    return S_OK;
}

bool CBaseRecurrenceImpl::EndsAfterCount() const
{
    return (m_flags & recur::kHasEnd) && (m_flags & recur::kEndsAfterCount);
}

namespace {

// Without a selected weekday a weekly pattern never comes back; the editors read this as "no limit".
constexpr int kNoGapDays = 64000;

// Weekdays numbered Monday 1 .. Sunday 7, as the work week is read.
DWORD MondayFirstWeekdayBit(int day)
{
    return day == 7 ? recur::kSunday : recur::WeekdayBit(day + 1);
}

int ShortestWeeklyGapDays(DWORD flags, int interval)
{
    int first = 0, previous = 0, selected = 0;
    int smallest = kNoGapDays;
    for (int day = 1; day <= 7; ++day) {
        if (!(flags & MondayFirstWeekdayBit(day)))
            continue;
        if (++selected == 1) {
            first = previous = day;
            continue;
        }
        smallest = std::min(smallest, day - previous);
        // Only a late day can be closer to the first selected day across the week end.
        if (day >= 5)
            smallest = std::min(smallest, 7 - day + first);
        previous = day;
    }
    if (selected == 1)
        return interval * 7;
    return smallest;
}

} // namespace

COleDateTimeSpan GetShortestRecurrenceGap(DWORD flags, int interval)
{
    double days = 0;
    switch (flags & recur::kKindMask) {
    case recur::kDaily:
        days = interval;
        break;
    case recur::kWeekly:
        days = ShortestWeeklyGapDays(flags, interval);
        break;
    case recur::kMonthly:
        days = interval * 28.0;
        break;
    case recur::kYearly:
        days = interval * 336.0 + 1.0 / 86400.0;
        break;
    default:
        break;
    }
    return COleDateTimeSpan(days);
}
