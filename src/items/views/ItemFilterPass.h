// ItemFilterPass: one filtering pass of a view over one item (the pass's record, CEnumVInstancesInfo,
// is handed in again and again). An event answers once per occurrence in the range (its occurrence
// step, CEventObj::MatchesFilter); a task where the calendar places it (TaskFilter.h); notes and
// contacts, which have no occurrences, at most once per pass: the first call clears the pass's
// first-call flag, and every later call answers 0. The view's filter is asked at most once per pass
// for the item itself and its answer is cached in the pass record.
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;
class CEnumVInstancesInfo;

// Whether the item (or its next occurrence) passes this step of the pass; the pass records the
// occurrence found. 0 for an item of a kind no view shows.
QRVN_ITEMVIEWS_EXPORT BOOL MatchesFilter(CBaseObj& item, CEnumVInstancesInfo& pass);
// The period test of the task lists (TaskFilter.h); 0 for every other kind.
QRVN_ITEMVIEWS_EXPORT BOOL MatchesPeriodFilter(CBaseObj& item, CEnumVInstancesInfo& pass);

// The answer of an item without occurrences. With dated set and a date range in the pass, the item
// passes only when its date lies within the range (a null date never does; nor does any date in an
// empty or reversed range). Then the view's filter decides.
QRVN_ITEMVIEWS_EXPORT BOOL MatchesFilterOnce(CEnumVInstancesInfo& pass, const CBaseObj& item, const COleDateTime* itemDate);

// Whether a date lies in [start, end] as the filter pass tests notes: false for an empty range
// (start and end equal), a reversed range or a null date. Dates that are not valid never compare.
QRVN_ITEMVIEWS_EXPORT bool IsDateInFilterRange(const COleDateTime& start, const COleDateTime& end, const COleDateTime& date);
