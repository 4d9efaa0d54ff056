/*
 * Decides whether a task belongs in a view's date range and passes its search filter. Both tests
 * first use up the pass's first-call flag, so a second call with the same pass answers FALSE
 * whatever the first one said, even if it is the other test. The date checks come next, and
 * GetSearchResult runs last, where only the result 1 counts as a match.
 */
#include "items/views/TaskFilter.h"

#include "items/CEnumVInstancesInfo.h"
#include "items/CTaskObj.h"
#include "items/ItemDates.h"
#include "core/log/CoreOptions.h"
#include "core/dates/DateTimeUtils.h"

#include <memory>

namespace {

// Ranges include their start and exclude their end, so equal or reversed bounds hold no day.
bool IsEmptyRange(const CEnumVInstancesInfo& pass)
{
    return !(pass.m_rangeStart < pass.m_rangeEnd);
}

// Only the first call of a pass answers.
bool TakeFirstCall(CEnumVInstancesInfo& pass)
{
    if (!pass.m_firstCall)
        return false;
    pass.m_firstCall = FALSE;
    return true;
}

} // namespace

BOOL MatchesTaskFilter(const CTaskObj& task, CEnumVInstancesInfo& pass)
{
    if (!TakeFirstCall(pass))
        return FALSE;
    if (!pass.m_rangeSet)
        return pass.GetSearchResult(task) == 1;
    if (IsEmptyRange(pass) || !task.HasDueDate())
        return FALSE;

    const COleDateTime& rangeStart = pass.m_rangeStart;
    const COleDateTime& rangeEnd = pass.m_rangeEnd;
    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    // s is the day the task is placed on, e the first day it reaches back to (its start).
    COleDateTime s = task.GetDueDate();
    COleDateTime e = task.HasTaskStartDate() ? task.GetTaskStartDate() : task.GetDueDate();
    if (options->overdueTasksOnToday && !pass.m_ignoreOptions) {
        const COleDateTime today = GetCurrentDate();
        if (task.IsCompleted()) {
            if (options->completedTasksOnCompletionDate)
                s = e = task.GetCompletedDate();
        } else if (task.GetDueDate() < today) {
            // Overdue: shown on today only.
            if (!(!(today < rangeStart) && today < rangeEnd))
                return FALSE;
            return pass.GetSearchResult(task) == 1;
        } else if (e < today) {
            // An open task that is already running reaches back no further than today.
            e = today;
        }
    }
    if (s < rangeStart)
        return FALSE;
    // A task due after the range still shows if its span reaches into it. With the range 10 to 17
    // June, due date 20 June and start 12 June, it passes only with tasksFromStartToDue on; if e
    // was moved up to 18 June, it fails.
    if (!(s < rangeEnd) && (!options->tasksFromStartToDue || !(e < rangeEnd)))
        return FALSE;
    return pass.GetSearchResult(task) == 1;
}

BOOL MatchesTaskPeriodFilter(const CTaskObj& task, CEnumVInstancesInfo& pass)
{
    if (!TakeFirstCall(pass))
        return FALSE;
    if (pass.m_rangeSet) {
        if (IsEmptyRange(pass))
            return FALSE;
        if (task.HasDueDate()) {
            if (task.GetDueDate() < pass.m_rangeStart)
                return FALSE;
            // The calendar options play no part here: a task due at or after the range end passes
            // if it started before that end.
            if (!(pass.m_rangeEnd > task.GetDueDate()) &&
                !(task.HasTaskStartDate() && task.GetTaskStartDate() < pass.m_rangeEnd))
                return FALSE;
        } else if (!itemdates::IsUnboundedRange(pass.m_rangeStart, pass.m_rangeEnd)) {
            // Only the unbounded range shows undated tasks.
            return FALSE;
        }
    }
    return pass.GetSearchResult(task) == 1;
}
