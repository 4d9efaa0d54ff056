/*
 * Holds what a conflict search found, works out the days it covers and words the notice. SetPeriod
 * turns two dates into a start, a day count and a half-open validity range, which IsValidAt then
 * tests. Rows are owned and can only be moved, by TakeOver, while CopyResult copies the dates and
 * the period but leaves the rows alone.
 */
#include "itemman/CConflictResolutionInfo.h"

#include "items/views/CBaseVisualItem.h"
#include "core/dates/DateTimeUtils.h"

#include <cmath>

namespace {


// The target is emptied first, so the two arrays must be different ones.
void CopyDates(const CArray<COleDateTime>& from, CArray<COleDateTime>& to)
{
    to.RemoveAll();
    for (int i = 0; i < from.GetSize(); ++i)
        to.Add(from[i]);
}

} // namespace

CConflictResolutionInfo::CConflictResolutionInfo() = default;

CConflictResolutionInfo::~CConflictResolutionInfo()
{
    DeleteItems();
}

void CConflictResolutionInfo::DeleteItems()
{
    m_items.DeleteAll();
}

void CConflictResolutionInfo::ClearDates()
{
    m_conflictDates.RemoveAll();
    m_adjacentDates.RemoveAll();
}

// The receiver's own rows are deleted first, so the other holder must not be this one.
void CConflictResolutionInfo::TakeOver(CConflictResolutionInfo& other)
{
    DeleteItems();
    ClearDates();
    // The index runs up over the whole list, which relies on DetachAt leaving its slot in place;
    // DeleteAll then clears what remains of the list.
    for (int i = 0; i < other.m_items.GetSize(); ++i)
        m_items.Add(other.m_items.DetachAt(i));
    other.m_items.DeleteAll();
    m_recurring = other.m_recurring;
    m_periodStart = other.m_periodStart;
    m_periodDays = other.m_periodDays;
    m_validFrom = other.m_validFrom;
    m_validUntil = other.m_validUntil;
}

void CConflictResolutionInfo::CopyResult(const CConflictResolutionInfo& other)
{
    CopyDates(other.m_conflictDates, m_conflictDates);
    CopyDates(other.m_adjacentDates, m_adjacentDates);
    m_recurring = other.m_recurring;
    m_periodStart = other.m_periodStart;
    m_periodDays = other.m_periodDays;
    m_validFrom = other.m_validFrom;
    m_validUntil = other.m_validUntil;
}

int CConflictResolutionInfo::SetPeriod(const COleDateTime& startDate, const COleDateTime& endDate)
{
    const COleDateTime today = GetCurrentDate();
    COleDateTime start = startDate < today ? today : startDate;
    const COleDateTime end = endDate < today ? today : endDate;
    start = GetDatePart(start);

    double difference = double(end.m_dt) - double(start.m_dt);
    // Truncation would turn a difference a hair under 2 into 1, so it is nudged away from zero
    // first.
    difference += difference < 0 ? -kDateTolerance : kDateTolerance;
    int days = int(std::trunc(difference));
    SYSTEMTIME endTime{};
    const bool converted = end.GetAsSystemTime(endTime);
    // A day the end only reaches into counts as a whole one. From 10 June, an end of 12 June 15:30
    // truncates to 2 and becomes 3, valid until 13 June 0:00; an end of 12 June 0:00 stays 2. An
    // end on the start's own day gives 1, and an end that cannot be converted also adds a day.
    if (!converted || (endTime.wYear == start.GetYear() && endTime.wMonth == start.GetMonth() &&
                       endTime.wDay == start.GetDay()) ||
        endTime.wHour != 0 || endTime.wMinute != 0)
        ++days;

    m_periodStart = start;
    m_validFrom = start;
    m_periodDays = days;
    m_validUntil = start + COleDateTimeSpan(double(days));
    return int(start.GetStatus());
}

bool CConflictResolutionInfo::IsValidAt(const COleDateTime& moment) const
{
    return !(moment < m_validFrom) && moment < m_validUntil;
}

// Conflicts take precedence: adjacent dates are mentioned only when there are no conflicts. A
// recurring event with 3 conflicts, 2 adjacent dates and 6 months reads "3 instances ... in the
// next 6 months".
CString CConflictResolutionInfo::FormatConflictText(int months) const
{
    const int conflicts = GetConflictCount();
    const int adjacent = GetAdjacentCount();
    CString text;
    if (m_recurring) {
        if (conflicts == 1)
            text = u"1 instance of this recurring event conflicts with another event on the calendar.";
        else if (conflicts >= 2)
            text.Format(u"%d instances of this recurring event conflict with other events on the calendar in the "
                        u"next %d months.",
                        conflicts, months);
        else if (adjacent == 1)
            text = u"1 instance of this recurring event is adjacent to another event on the calendar.";
        else if (adjacent >= 2)
            text.Format(u"%d instances of this recurring event are adjacent to other events on the calendar in "
                        u"the next %d months.",
                        adjacent, months);
        return text;
    }
    if (conflicts == 1)
        text = u"This event conflicts with another event on the calendar.";
    else if (conflicts >= 2)
        text = u"This event conflicts with other events on the calendar.";
    else if (adjacent == 1)
        text = u"This event is adjacent to another event on the calendar.";
    else if (adjacent >= 2)
        text = u"This event is adjacent to other events on the calendar.";
    return text;
}
