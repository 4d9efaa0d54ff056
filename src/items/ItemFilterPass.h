// ItemFilterPass: the filtering-pass answer of the items without occurrences (notes and contacts).
// Such an item answers at most once per pass: the first call clears the pass's first-call flag, and
// every later call answers 0. The view's filter is asked at most once per pass and its answer is
// cached in the pass record.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;
class CEnumVInstancesInfo;

// With dated set and a date range in the pass, the item passes only when its date lies within the
// range (a null date never does; nor does any date in an empty or reversed range). Then the view's
// filter decides.
BOOL MatchesFilterOnce(CEnumVInstancesInfo& pass, const CBaseObj& item, const COleDateTime* itemDate);

// Whether a date lies in [start, end] as the filter pass tests notes: false for an empty range
// (start and end equal), a reversed range or a null date. Dates that are not valid never compare.
bool IsDateInFilterRange(const COleDateTime& start, const COleDateTime& end, const COleDateTime& date);
