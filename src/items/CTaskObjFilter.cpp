// Where a task shows: the calendar test (tasks appear on the days from their start to their due date,
// overdue open tasks on today, as the calendar options say) and the period test of the task lists.
// A task answers once per filtering pass.
#include "items/CTaskObj.h"

#include "items/CEnumVInstancesInfo.h"
#include "core/log/CoreOptions.h"
#include "core/dates/DateTimeUtils.h"
#include "items/ItemDates.h"

namespace {

bool IsEmptyRange(const CEnumVInstancesInfo& cursor)
{
    return !(cursor.m_rangeStart < cursor.m_rangeEnd);
}

} // namespace

BOOL CTaskObj::MatchesFilter(CEnumVInstancesInfo& cursor)
{
    if (!cursor.m_firstCall)
        return FALSE;
    cursor.m_firstCall = FALSE;
    if (!cursor.m_rangeSet)
        return cursor.GetSearchResult(*this) == 1;
    if (IsEmptyRange(cursor) || !HasDueDate())
        return FALSE;

    const COleDateTime& rangeStart = cursor.m_rangeStart;
    const COleDateTime& rangeEnd = cursor.m_rangeEnd;
    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    // s is the day the task is placed on, e the first day it reaches back to (its start).
    COleDateTime s = m_dueDate;
    COleDateTime e = HasTaskStartDate() ? m_startDate : m_dueDate;
    if (options->overdueTasksOnToday && !cursor.m_ignoreOptions) {
        const COleDateTime today = GetCurrentDate();
        if (IsCompleted()) {
            if (options->completedTasksOnCompletionDate)
                s = e = m_completedDate;
        } else if (m_dueDate < today) {
            // Overdue: shown on today only.
            if (!(!(today < rangeStart) && today < rangeEnd))
                return FALSE;
            return cursor.GetSearchResult(*this) == 1;
        } else if (e < today) {
            e = today;
        }
    }
    if (s < rangeStart)
        return FALSE;
    if (!(s < rangeEnd) && (!options->tasksFromStartToDue || !(e < rangeEnd)))
        return FALSE;
    return cursor.GetSearchResult(*this) == 1;
}

BOOL CTaskObj::MatchesPeriodFilter(CEnumVInstancesInfo& cursor)
{
    if (!cursor.m_firstCall)
        return FALSE;
    cursor.m_firstCall = FALSE;
    if (cursor.m_rangeSet) {
        if (IsEmptyRange(cursor))
            return FALSE;
        if (HasDueDate()) {
            if (m_dueDate < cursor.m_rangeStart)
                return FALSE;
            if (!(cursor.m_rangeEnd > m_dueDate) && !(HasTaskStartDate() && m_startDate < cursor.m_rangeEnd))
                return FALSE;
        } else if (!itemdates::IsUnboundedRange(cursor.m_rangeStart, cursor.m_rangeEnd)) {
            // Only the unbounded range shows undated tasks.
            return FALSE;
        }
    }
    return cursor.GetSearchResult(*this) == 1;
}
