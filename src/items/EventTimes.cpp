/*
 * Keeps an event's times as a start plus a duration, converts dates between local time and the
 * start zone's time, and turns zone records into text. The setters store what they are given, so a
 * caller that needs a check runs CheckEventTimes first. Each zone carries its display name apart
 * from the name inside its record, and GetName falls back from the one to the other.
 */
#include "items/EventTimes.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/text/CByteStream.h"

CString EventZone::GetName(BOOL fallback) const
{
    if (!name.IsEmpty() || !fallback)
        return name;
    return GetZoneStandardName(record);
}

void EventTimes::SetStartEnd(BOOL isAllDay, const COleDateTime& startTime, const COleDateTime& endTime)
{
    allDay = isAllDay;
    start = startTime;
    // The end itself is not kept: GetEnd adds this span to the start, so changing start alone
    // moves the end with it.
    duration = endTime - startTime;
}

void EventTimes::SetZoneRecords(const TIME_ZONE_INFORMATION* startRecord, const TIME_ZONE_INFORMATION* endRecord)
{
    startZone.record = startRecord ? *startRecord : TIME_ZONE_INFORMATION{};
    endZone.record = endRecord ? *endRecord : TIME_ZONE_INFORMATION{};
}

void EventTimes::SetZoneTexts(const CString& startId, const CString& endId, const CString& startName,
                              const CString& endName)
{
    startZone.id = startId;
    endZone.id = endId;
    startZone.name = startName;
    endZone.name = endName;
}

bool EventTimes::LocalToStartZone(COleDateTime& date) const { return LocalTimeToZoneTime(&startZone.record, &date); }

bool EventTimes::StartZoneToLocal(COleDateTime& date) const { return ZoneTimeToLocalTime(&startZone.record, &date); }

void EventTimes::WriteZoneNames(CByteStream& stream) const
{
    stream.WriteStringW(GetZoneStandardName(startZone.record).GetString());
    stream.WriteStringW(GetZoneStandardName(endZone.record).GetString());
}

CString GetZoneStandardName(const TIME_ZONE_INFORMATION& zone)
{
    // StandardName is a fixed array, so the loop stops at its size as well as at a zero; a name
    // that fills it needs no terminator.
    constexpr int kNameUnits = int(sizeof(zone.StandardName) / sizeof(zone.StandardName[0]));
    int length = 0;
    while (length < kNameUnits && zone.StandardName[length] != 0)
        ++length;
    CString name;
    name.SetString(zone.StandardName, length);
    return name;
}

bool HasZoneStandardName(const TIME_ZONE_INFORMATION* zone) { return zone && zone->StandardName[0] != 0; }

EventTimesFault CheckEventTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end)
{
    if (start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid || end < start)
        return EventTimesFault::NotValid;
    // Reached only with valid dates in order. From 1 May 0:00 to 3 May 0:00 passes; an end at 3
    // May 12:00 gives NotWholeDays.
    if (allDay && !(IsMidnight(start) && IsMidnight(end) && IsWholeDaysSpan(end - start)))
        return EventTimesFault::NotWholeDays;
    return EventTimesFault::None;
}
