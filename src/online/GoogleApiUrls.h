// GoogleApiUrls: the addresses of single Google collections and items that the synchronization
// storages ask for, built on the service's API roots (its TLS switch decides the scheme). Every
// identifier is written as one path segment: UTF-8 with everything but the unreserved characters
// percent-encoded, so "#", "@", "/" or "?" in a calendar identifier can never change the address.
// Queries are the callers'; their values go through PercentEncode as well.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"

class CServiceGCal;

// Calendar root + "/calendars/" + the encoded identifier ("a#b@c" -> ".../calendars/a%23b%40c").
QRVN_ONLINE_EXPORT CStringA GetCalendarUrl(const CServiceGCal& service, const CString& calendarId);
// GetCalendarUrl + "/events".
QRVN_ONLINE_EXPORT CStringA GetEventsUrl(const CServiceGCal& service, const CString& calendarId);
// GetEventsUrl + "/" + the encoded event identifier.
QRVN_ONLINE_EXPORT CStringA GetEventUrl(const CServiceGCal& service, const CString& calendarId, const CString& eventId);
// People root + the resource name ("people" when empty; its "/" kept, each part encoded) + suffix.
QRVN_ONLINE_EXPORT CStringA GetPeopleUrl(const CServiceGCal& service, const CString& resourceName, const CStringA& suffix);
// People root + "people/me/connections".
QRVN_ONLINE_EXPORT CStringA GetConnectionsUrl(const CServiceGCal& service);
// Tasks root + "/lists/" + the encoded identifier + "/tasks".
QRVN_ONLINE_EXPORT CStringA GetTasksUrl(const CServiceGCal& service, const CString& taskListId);
// Calendar root + "/users/me/settings/timezone".
QRVN_ONLINE_EXPORT CStringA GetTimeZoneSettingUrl(const CServiceGCal& service);
