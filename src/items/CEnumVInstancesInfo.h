// CEnumVInstancesInfo: the record of one filtering pass of a view over one item, handed to the
// item's filtering step again and again (an event's is CEventObj::MatchesFilter, the occurrence
// walk; the views step every kind). An item without occurrences answers once (the first call) and
// clears the first-call flag; a recurring event answers once per occurrence in the range and
// keeps its place here (the current instance date, stored exception and exception index).
//
// The range is half-open for recurring series and strict on both sides for the overlap test; the
// inclusive flag widens the test of single items to closed ends. For a recurring timed series the
// range ends are kept in the series' start-zone time (SetRange converts them), since its pattern
// and instance dates are in that zone.
//
// The search object (a view's filter) is asked at most once for the item itself and the answer is
// cached here: -1 unknown, 0 fails, 1 passes. Without a search object everything passes.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/TimeZones.h"

class CBaseObj;
class CEventInstance;
class IViewFilter;

class QRVN_ITEMS_EXPORT CEnumVInstancesInfo {
public:
    // A pass over the item with the search object (null: every item passes). From an event the
    // record takes its all-day flag, whether it recurs and its start zone; from an occurrence object
    // only the all-day flag.
    CEnumVInstancesInfo(const IViewFilter* search, const CBaseObj* item);
    CEnumVInstancesInfo(const CEnumVInstancesInfo&) = delete;
    CEnumVInstancesInfo& operator=(const CEnumVInstancesInfo&) = delete;

    // With set FALSE only records that no range is set. Otherwise stores the range (inclusive flag
    // cleared), converted from local time to the start zone for a recurring timed series; false
    // (logged, nothing stored) when an end other than the sentinels 1601-01-01 and 4001-01-01 cannot
    // be converted.
    bool SetRange(BOOL set, const COleDateTime& start, const COleDateTime& end);

    // The cached answer of the search for the item itself, asked once.
    int GetSearchResult(const CBaseObj& item);
    // Asks the search for the item with a stored exception's values; true without a search object.
    bool SearchPasses(const CBaseObj& item, const CEventInstance* exception) const;

    // The occurrence found last: its instance date (null before the first result), its stored
    // exception (or null) and that exception's index in the event's list (-1).
    COleDateTime m_currentDate;
    CEventInstance* m_currentException = nullptr;
    int m_exceptionIndex = -1;
    BOOL m_firstCall = TRUE;
    BOOL m_rangeSet = FALSE;
    BOOL m_inclusive = FALSE;
    COleDateTime m_rangeStart;
    COleDateTime m_rangeEnd;
    // Results now come from the pass over the stored exceptions (moved occurrences).
    BOOL m_exceptionPass = FALSE;
    // The series pass of a recurring event has run out; only the exception pass is left.
    BOOL m_seriesPassDone = FALSE;
    // Tasks: place tasks by their own dates, whatever the calendar options say.
    BOOL m_ignoreOptions = FALSE;
    const IViewFilter* m_search = nullptr;
    int m_searchResult = 1;

    // Of the item the pass runs over.
    BOOL m_allDay = FALSE;
    BOOL m_recurring = FALSE;
    const TIME_ZONE_INFORMATION* m_startZone = nullptr; // the event's record; lives as long as the event
};
