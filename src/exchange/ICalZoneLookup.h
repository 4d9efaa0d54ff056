// ICalZoneLookup: the zone a TZID names when the file's own VTIMEZONE does not give it. Servers and
// programs write TZIDs without a VTIMEZONE, or with one whose rules a zone record cannot hold; such a
// TZID is looked up among the system zones (display name, key or standard name, tzi.ini), as a tzdata
// name through its Windows zone, and finally among the library's built-in zones.
#pragma once

#include "exchange/CImportInfoICAL.h"
#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"

#include "core/libraries/LibicalLibrary.h"

// True with the zone's record in zone: a system zone keeps its own identifier, a built-in zone of the
// library gets the TZID as identifier and display name. False when nothing knows the name.
bool FindZoneForTzid(const CString& tzid, TIME_ZONE_INFO_EX& zone);
// A time of the property whose TZID the file gives no VTIMEZONE for, converted to UTC through the zone
// FindZoneForTzid finds; false without TZID or when no zone of that name is known.
bool ResolveTimeByZoneName(icalproperty* property, icaltimetype& time);
// The system zone list's record named "UTC", for series the file anchors in UTC; false when the list
// lacks it.
bool FindUtcZone(TIME_ZONE_INFO_EX& zone);
// A zoned time of the property in UTC by the run's record of its TZID, where that gives what the library's
// conversion through the file's VTIMEZONE gives (ResolvePropertyTimeToUtc), without the library's expansion
// of the VTIMEZONE's history: the record was made of that VTIMEZONE's rules in the calendar being read
// (CImportInfoICAL::ZoneSourceOf), the VTIMEZONE holds nothing but those rules from the time's year on,
// and the rules give the wall time exactly once. False (the time untouched) otherwise.
QRVN_EXCHANGE_EXPORT bool ResolveTimeByRunZone(CImportInfoICAL& context, icalproperty* property, icaltimetype& time);
