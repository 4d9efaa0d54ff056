#include "items/ItemDates.h"

namespace itemdates {

COleDateTime Null()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

const COleDateTime& RangeStart()
{
    static const COleDateTime date(1601, 1, 1, 0, 0, 0);
    return date;
}

const COleDateTime& RangeEnd()
{
    static const COleDateTime date(4001, 1, 1, 0, 0, 0);
    return date;
}

bool IsRangeBound(const COleDateTime& date) { return date == RangeStart() || date == RangeEnd(); }

bool IsUnboundedRange(const COleDateTime& start, const COleDateTime& end)
{
    return start == RangeStart() && end == RangeEnd();
}

} // namespace itemdates
