// OldDateHelpers: the older product's date arithmetic on OLE dates, every result kept inside the
// range it supports (1753-01-01 to 4000-12-31, time of day kept). Weekday numbers run 1 Sunday ..
// 7 Saturday.
#pragma once

#include "platform/dates/COleDateTime.h"

namespace pvra {

COleDateTime LowestSupportedDate();   // 1753-01-01
COleDateTime HighestSupportedDate();  // 4000-12-31

COleDateTime ClampDateRange(const COleDateTime& date);
COleDateTime AddDaysClamped(const COleDateTime& date, double days);
// Moves months on (negative: back) and sets the day, lowering it while the month lacks it
// (31 -> 30, 29, 28). False for an invalid date or when no day fits; the date is then unchanged.
bool AddMonthsClampDay(COleDateTime& date, int day, int months);
int YearsBetween(const COleDateTime& first, const COleDateTime& second);
COleDateTime GetDatePart(const COleDateTime& date);
COleDateTime CombineDateAndTime(const COleDateTime& datePart, const COleDateTime& timePart);
// The ordinal day of the date's month that code names (ordinal bits 0x7F0000, day class 0x70000000
// or one weekday bit 0x02..0x80); monthStep is the interval used to look for a fifth weekday.
COleDateTime MoveToOrdinalWeekdayOfMonth(const COleDateTime& date, DWORD code, int monthStep);
COleDateTime MoveToOrdinalDayOfMonth(const COleDateTime& date, DWORD code);
// The ordinal-day adjustment of a recurrence: the day class when flags name one, else the weekday bits.
COleDateTime MoveToOrdinalDayOrWeekday(const COleDateTime& date, DWORD flags, int monthStep);

} // namespace pvra
