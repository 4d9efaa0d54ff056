/*
 * Answers one step of a view's filter pass by handing the item to the test for its kind. Events
 * and tasks have their own tests, while notes and contacts share MatchesFilterOnce. What must last
 * between calls is kept in the pass record, so the same record has to be handed in throughout a
 * pass.
 */
#include "items/views/ItemFilterPass.h"

#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/views/TaskFilter.h"

namespace {
// The same status and, for valid values, less than half a second apart.
bool AreSameDates(const COleDateTime& first, const COleDateTime& second)
{
    if (first.GetStatus() != second.GetStatus())
        return false;
    // Two dates that are both null count as the same, so a range with two null ends is empty.
    return first.GetStatus() != COleDateTime::valid || first == second;
}
} // namespace

bool IsDateInFilterRange(const COleDateTime& start, const COleDateTime& end, const COleDateTime& date)
{
    if (start > end || AreSameDates(start, end))
        return false;
    if (date.GetStatus() == COleDateTime::null)
        return false;
    return !(date < start) && !(end < date);
}

BOOL MatchesFilterOnce(CEnumVInstancesInfo& pass, const CBaseObj& item, const COleDateTime* itemDate)
{
    if (!pass.m_firstCall)
        return FALSE;
    // Cleared before the tests, so an item that fails is not tested again either.
    pass.m_firstCall = FALSE;
    // Contacts hand in no date and so skip the range.
    if (itemDate && pass.m_rangeSet && !IsDateInFilterRange(pass.m_rangeStart, pass.m_rangeEnd, *itemDate))
        return FALSE;
    return pass.GetSearchResult(item) == 1;
}

BOOL MatchesFilter(CBaseObj& item, CEnumVInstancesInfo& pass)
{
    // An occurrence object is an event too: its own step tests its own times.
    if (CEventObj* event = item.AsEvent())
        return event->MatchesFilter(pass);
    if (const CTaskObj* task = item.AsTask())
        return MatchesTaskFilter(*task, pass);
    if (const CNoteObj* note = item.AsNote())
        return MatchesFilterOnce(pass, item, &note->GetNoteDate());
    if (item.AsContact())
        return MatchesFilterOnce(pass, item, nullptr);
    return FALSE;
}

BOOL MatchesPeriodFilter(CBaseObj& item, CEnumVInstancesInfo& pass)
{
    const CTaskObj* task = item.AsTask();
    return task ? MatchesTaskPeriodFilter(*task, pass) : FALSE;
}
