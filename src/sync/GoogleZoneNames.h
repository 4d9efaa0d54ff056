// GoogleZoneNames: time zones between Google Calendar, which names them by their tzdata names
// ("Europe/Berlin"), and the program, which keeps zone records of the platform's zone list known by
// key, standard and display name. Both directions go through the zone list and tzi.ini: section
// "TZName" maps a Google name to a zone name, section "TZDefault" a zone to its Google name.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/TimeZones.h"
#include "sync/LibraryExport.h"

class CTimeZoneInfoStorage;

// True with the zone's record when the name (through "TZName", or as it stands) names a listed zone
// by standard or key name, else by display name. False with the computer's current zone otherwise
// (an empty name logs the code 1, an unknown one the warning "TZ-W-" + name).
QRVN_SYNC_EXPORT bool ZoneNameToTimeZone(const CTimeZoneInfoStorage& zones, const CString& googleName, TIME_ZONE_INFORMATION& zone);
// True with the Google name of a zone given by standard or key name; false (name unchanged, the key
// logged) when "TZDefault" has none.
QRVN_SYNC_EXPORT bool TimeZoneToZoneName(const CTimeZoneInfoStorage& zones, const CString& zoneName, CString& googleName);
// "GMT+hh:mm" of a zone's bias (minutes west of UTC): -330 gives "GMT+05:30", 300 "GMT-05:00", 0 "GMT+00:00".
QRVN_SYNC_EXPORT CString ZoneOffsetName(LONG bias);
