// EventTimes: when an event or one stored occurrence of it takes place, and in which zones: all-day,
// the start, the duration, and the zone of the start and of the end (each the zone record as stored,
// the zone's key in the zone list and its display name). Events (CEventObj), their stored exceptions
// (CEventInstance) and whatever makes events from outside data hold their times in this one form.
//
// Time frames: the start is local time (the computer's zone). A recurring series keeps its pattern
// and instance dates in the local time of its start zone ("zone time"), so that it keeps its
// wall-clock time there when the computer's zone or daylight saving changes; the conversions below
// go between the two. They always convert: whether all-day times are converted is the caller's
// decision.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"

class CByteStream;

// One zone of an event.
struct QRVN_ITEMS_EXPORT EventZone {
    TIME_ZONE_INFORMATION record{}; // BIN_TZS / BIN_TZE
    CString id;                     // SZ_TZIDS / SZ_TZIDE: the zone's key in the zone list
    CString name;                   // SZ_TZS / SZ_TZE: its display name

    // The display name; when it is empty and fallback is set, the record's standard name.
    CString GetName(BOOL fallback) const;
};

struct QRVN_ITEMS_EXPORT EventTimes {
    BOOL allDay = FALSE;       // ALLDAY
    COleDateTime start;        // DT_START, local time
    COleDateTimeSpan duration; // DT_END - DT_START
    EventZone startZone;
    EventZone endZone;

    COleDateTime GetEnd() const { return start + duration; }
    // All-day, the start, and the duration from start to end; no checks.
    void SetStartEnd(BOOL isAllDay, const COleDateTime& startTime, const COleDateTime& endTime);
    // Both zone records; a null record is stored as zeros.
    void SetZoneRecords(const TIME_ZONE_INFORMATION* startRecord, const TIME_ZONE_INFORMATION* endRecord);
    void SetZoneTexts(const CString& startId, const CString& endId, const CString& startName, const CString& endName);

    // A local date in the start zone's time, and a date of the start zone's time in local time, in
    // place; false when the platform cannot convert it (it logs why).
    bool LocalToStartZone(COleDateTime& date) const;
    bool StartZoneToLocal(COleDateTime& date) const;

    // The standard names of the start and end zones, in that order: how the change-detection byte
    // streams of timed events and occurrences name their zones.
    void WriteZoneNames(CByteStream& stream) const;
};

// The zone record's standard name as text (at most its 32 characters).
QRVN_ITEMS_EXPORT CString GetZoneStandardName(const TIME_ZONE_INFORMATION& zone);
// Whether a zone record is given and has a standard name: the validating time setters need both zones.
QRVN_ITEMS_EXPORT bool HasZoneStandardName(const TIME_ZONE_INFORMATION* zone);

// What the validating time setters of events and stored exceptions refuse first: a date that is not
// valid or an end before the start, and for an all-day item anything but whole days (at least one)
// from midnight to midnight.
enum class EventTimesFault { None, NotValid, NotWholeDays };
QRVN_ITEMS_EXPORT EventTimesFault CheckEventTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end);
