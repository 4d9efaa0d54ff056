/*
 * Addresses are put together as an API root chosen by the service's secure flag, fixed path parts,
 * and identifiers that pass through EncodeSegment. The calendar functions build on one another,
 * from calendar to its events to a single event, so a change to the first reaches all three.
 */
#include "online/GoogleApiUrls.h"

#include "core/text/UrlEncoding.h"
#include "core/text/StringConversions.h"
#include "online/CServiceGCal.h"

namespace {

CStringA EncodeSegment(const CString& text)
{
    return WideToUtf8(PercentEncode(text));
}

} // namespace

CStringA GetCalendarUrl(const CServiceGCal& service, const CString& calendarId)
{
    return CServiceGCal::GetCalendarApiBase(service.m_secure != 0) + "/calendars/" + EncodeSegment(calendarId);
}

CStringA GetEventsUrl(const CServiceGCal& service, const CString& calendarId)
{
    return GetCalendarUrl(service, calendarId) + "/events";
}

CStringA GetEventUrl(const CServiceGCal& service, const CString& calendarId, const CString& eventId)
{
    return GetEventsUrl(service, calendarId) + "/" + EncodeSegment(eventId);
}

CStringA GetPeopleUrl(const CServiceGCal& service, const CString& resourceName, const CStringA& suffix)
{
    // The path follows this root directly, with no slash added between them, unlike the calendar
    // and tasks roots.
    CStringA url = CServiceGCal::GetPeopleApiBase(service.m_secure != 0);
    if (resourceName.IsEmpty()) {
        url += "people";
    } else {
        // A resource name is "people/c123": its slash separates segments and stays one.
        int start = 0;
        // "people/c123" gives "people" from 0 to 6, then "c123" from 7. The test is <= so that a
        // trailing slash still yields its empty last segment.
        while (start <= resourceName.GetLength()) {
            int slash = resourceName.Find(u'/', start);
            int end = slash < 0 ? resourceName.GetLength() : slash;
            if (start > 0)
                url += "/";
            url += EncodeSegment(resourceName.Mid(start, end - start));
            if (slash < 0)
                break;
            start = slash + 1;
        }
    }
    // The suffix goes in unencoded, so the caller brings its own separator and encodes any values
    // in it.
    if (!suffix.IsEmpty())
        url += suffix;
    return url;
}

CStringA GetConnectionsUrl(const CServiceGCal& service)
{
    return CServiceGCal::GetPeopleApiBase(service.m_secure != 0) + "people/me/connections";
}

CStringA GetTasksUrl(const CServiceGCal& service, const CString& taskListId)
{
    return CServiceGCal::GetTasksApiBase(service.m_secure != 0) + "/lists/" + EncodeSegment(taskListId) + "/tasks";
}

CStringA GetTimeZoneSettingUrl(const CServiceGCal& service)
{
    return CServiceGCal::GetCalendarApiBase(service.m_secure != 0) + "/users/me/settings/timezone";
}
