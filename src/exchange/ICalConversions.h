// ICalConversions: the readers' conversions from libical's values to the program's: times to local
// date-times, durations to spans, alarm triggers to reminder lead times, a few typed properties, and
// the removal of the parser's error markers that the readers tolerate. Results are in the computer's
// local time unless said otherwise; date-times outside 1601-01-01 .. 4001-01-01 are refused. The
// component accessors leave icalerrno set (ICAL_BADARG_ERROR for a missing component,
// ICAL_MALFORMEDDATA_ERROR for one without inner component). Nothing here logs.
#pragma once

#include "exchange/LibraryExport.h"
#include "items/CBaseAlarmImpl.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"

#include "core/libraries/LibicalLibrary.h"

// Removes, in the component and all its sub-components, the X-LIC-ERROR properties of the kinds a
// reader can live with (no type, a property or value that did not parse, an invalid iTIP method).
QRVN_EXCHANGE_EXPORT void StripParserErrors(icalcomponent* component);
// The same in the component's own properties only; true when it removed any.
QRVN_EXCHANGE_EXPORT bool StripOwnParserErrors(icalcomponent* component);

// A null time fails (the zero date). Years up to 1601 read as the zero date; UTC date-times go to the
// computer's local time; DATE and floating values stay as they are.
QRVN_EXCHANGE_EXPORT bool ICalTimeToDateTime(const icaltimetype& time, COleDateTime& date);
// days + 7 weeks + hours, minutes, seconds; the sign is ignored. Beyond 3615897 days fails (zero).
QRVN_EXCHANGE_EXPORT bool ICalDurationToSpan(const icaldurationtype& duration, COleDateTimeSpan& span);
QRVN_EXCHANGE_EXPORT bool ICalFieldsToDateTime(int year, int month, int day, int hour, int minute, int second, COleDateTime& date);
// A valid date within the items' range, as ICalFieldsToDateTime checks its result.
QRVN_EXCHANGE_EXPORT bool IsInICalItemRange(const COleDateTime& date);
// The time's fields, moved from UTC into the zone unless the time is a DATE; then the range check.
QRVN_EXCHANGE_EXPORT bool ICalUtcToZoneTime(const icaltimetype& time, const TIME_ZONE_INFORMATION& zone, COleDateTime& date);
// A property's time in UTC through its TZID, looked up in the property's component and its parent.
QRVN_EXCHANGE_EXPORT bool ResolvePropertyTimeToUtc(icalproperty* property, icaltimetype& time);
// The library's zone ResolvePropertyTimeToUtc converts a property's time by: the one the time carries, else
// the VTIMEZONE of the property's TZID in its component or that one's parent; null when none.
QRVN_EXCHANGE_EXPORT icaltimezone* LibraryZoneOfPropertyTime(icalproperty* property, const icaltimetype& time);

// The values of every CATEGORIES property joined with ",".
QRVN_EXCHANGE_EXPORT CStringA GetICalCategories(icalcomponent* component);
QRVN_EXCHANGE_EXPORT bool IsICalPrivate(icalcomponent* component);
// 0..100; a missing or negative value reads 0.
QRVN_EXCHANGE_EXPORT int GetICalPercentComplete(icalcomponent* component);
// The local completion date-time; the zero date when there is none.
QRVN_EXCHANGE_EXPORT COleDateTime GetICalCompleted(icalcomponent* component);
// The lead times of all VALARMs, ascending, without duplicates (half a second). False when none, or
// when a VALARM has no TRIGGER (the list keeps what came before).
QRVN_EXCHANGE_EXPORT bool GetAlarmLeadTimes(icalcomponent* component, CReminderSpanArray& spans);

// The icaltimetype of a COleDateTime's day (DATE).
QRVN_EXCHANGE_EXPORT icaltimetype ICalDateOf(const COleDateTime& date);
