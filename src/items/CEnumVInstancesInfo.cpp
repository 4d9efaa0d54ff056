#include "items/CEnumVInstancesInfo.h"

#include "items/CBaseObj.h"
#include "items/CEventObj.h"
#include "core/log/CLogMan.h"
#include "items/IViewFilter.h"
#include "items/ItemDates.h"
#include "core/dates/SupportTimeZone.h"

namespace {

// Converts a range end to the series' zone; false when a real date cannot be converted. The bounds of
// the unbounded range need no conversion (and the platform's conversions do not reach them).
bool ToSeriesZone(const TIME_ZONE_INFORMATION* zone, COleDateTime& date)
{
    if (itemdates::IsRangeBound(date) || date.GetStatus() != COleDateTime::valid)
        return true;
    if (LocalTimeToZoneTime(zone, &date))
        return true;
    QLOG_ERROR(1, CString(u"A range end cannot be converted to the zone of the series."));
    return false;
}

} // namespace

CEnumVInstancesInfo::CEnumVInstancesInfo(const IViewFilter* search, const CBaseObj* item)
    : m_search(search), m_searchResult(search ? -1 : 1)
{
    m_currentDate.SetStatus(COleDateTime::null);
    m_rangeStart.SetStatus(COleDateTime::null);
    m_rangeEnd.SetStatus(COleDateTime::null);
    if (!item)
        return;
    // An occurrence object is an event too, but its range is tested on its own local times.
    if (const CEventObj* event = item->AsEvent()) {
        m_allDay = event->IsAllDay();
        if (!item->AsEventInstance()) {
            m_recurring = event->IsRecurring();
            m_startZone = &event->GetStartZone();
        }
    }
}

bool CEnumVInstancesInfo::SetRange(BOOL set, const COleDateTime& start, const COleDateTime& end)
{
    if (!set) {
        m_rangeSet = FALSE;
        return true;
    }
    COleDateTime from = start;
    COleDateTime to = end;
    // A half-converted range would enumerate occurrences of the wrong hours: nothing is stored unless
    // both ends convert.
    if (m_recurring && !m_allDay && m_startZone
        && !(ToSeriesZone(m_startZone, from) && ToSeriesZone(m_startZone, to)))
        return false;
    m_rangeSet = TRUE;
    m_inclusive = FALSE;
    m_rangeStart = from;
    m_rangeEnd = to;
    return true;
}

int CEnumVInstancesInfo::GetSearchResult(const CBaseObj& item)
{
    if (m_searchResult < 0)
        m_searchResult = !m_search || m_search->MatchesItem(item, nullptr) ? 1 : 0;
    return m_searchResult;
}

bool CEnumVInstancesInfo::SearchPasses(const CBaseObj& item, const CEventInstance* exception) const
{
    return !m_search || m_search->MatchesItem(item, exception);
}
