// ICalItemWriter: fills one VEVENT from an event series or one of its stored exceptions, and one
// VTODO from a task: which properties, in which order, from which fields. The export drivers make
// the empty component, write the VTIMEZONEs first (ICalDocument.h) and append the component's text
// only when the writer returns 0; any other result (1, or a logged code) drops the item.
//
// Times: timed values are written as wall time of their zone with its TZID when the document has a
// VTIMEZONE for it, else in UTC; all-day values and every task date are DATE values. Instance dates
// and pattern dates of a series are in its start zone's time already.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

#include "core/libraries/LibicalLibrary.h"

class CCategoryMan;
class CEventInstance;
class CEventObj;
class CICalContext;
class CTaskObj;

// categories may be null (no CATEGORIES written).
QRVN_EXCHANGE_EXPORT HRESULT FillEventComponent(CICalContext& context, const CCategoryMan* categories, icalcomponent* vevent,
                           const CEventObj& event, const CEventInstance* exception);
QRVN_EXCHANGE_EXPORT HRESULT FillTaskComponent(CICalContext& context, const CCategoryMan* categories, icalcomponent* vtodo,
                          const CTaskObj& task);

// A local date-time as a library time: with toUtc converted from the computer's zone and marked UTC,
// else floating. Never date-only. False for a date-time that is not valid.
QRVN_EXCHANGE_EXPORT bool DateTimeToICalTime(const COleDateTime& date, bool toUtc, icaltimetype& time);
// A span as a duration before the start (negative flag set): whole days, then hours, minutes, seconds.
QRVN_EXCHANGE_EXPORT bool SpanToICalDuration(const COleDateTimeSpan& span, icaldurationtype& duration);
