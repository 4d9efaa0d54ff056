// ItemDates: the date values the item model shares: the null date (a date without a value) and the
// program's bounds of an open range, 1601-01-01 and 4001-01-01. A walk over occurrences answers a
// bound when there is no earlier or later occurrence; a range from bound to bound is unbounded.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

namespace itemdates {

// A date with null status.
QRVN_ITEMS_EXPORT COleDateTime Null();
// 1601-01-01 00:00:00: nothing lies before it.
QRVN_ITEMS_EXPORT const COleDateTime& RangeStart();
// 4001-01-01 00:00:00: nothing lies after it.
QRVN_ITEMS_EXPORT const COleDateTime& RangeEnd();
// Whether the date is one of the two bounds (half a second allowed).
QRVN_ITEMS_EXPORT bool IsRangeBound(const COleDateTime& date);
// Whether the range runs from bound to bound.
QRVN_ITEMS_EXPORT bool IsUnboundedRange(const COleDateTime& start, const COleDateTime& end);

} // namespace itemdates
