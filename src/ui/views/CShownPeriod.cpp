/*
 * Turns the shown days into a day count, a clamped range for item reads and the date navigator's
 * request.
 */
#include "ui/views/CShownPeriod.h"

#include "items/ItemDates.h"
#include "items/views/CReloadDatePickerParams.h"

#include <algorithm>

int CShownPeriod::DayCount() const
{
    return int((end - start).GetDays());
}

void CShownPeriod::GetReadRange(COleDateTime& from, COleDateTime& to) const
{
    // A period wholly outside the limits comes out with from later than to.
    from = std::max(start, itemdates::RangeStart());
    to = std::min(end, itemdates::RangeEnd());
}

void CShownPeriod::FillNavigatorRequest(CReloadDatePickerParams& request) const
{
    request.m_date = anchor;
    request.m_periodDays = kind;
    request.m_dayCount = DayCount();
}
