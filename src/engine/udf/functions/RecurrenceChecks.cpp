/*
 * Answers whether a recurring item occurs at an instant or within a range. Both checks return 0 at
 * once for flags 0; otherwise they decode the engine's arguments, fill a local CRecurrenceImpl
 * through SetRecurrenceEx and leave the occurrence rules to it. CheckRange first brings a timed
 * item into its own time zone with the record that ReadZoneRecord copies from the blob; a failure
 * there also gives 0, the same answer as no overlap.
 */
#include "engine/udf/functions/RecurrenceChecks.h"

#include "engine/udf/functions/CRecurrenceImpl.h"
#include "engine/udf/functions/EngineTimestamp.h"

#include <cstring>

namespace udf {

namespace {

constexpr int kMondayFirst = 2;
constexpr double kOneMinute = 1.0 / 1440.0;

int ValueOf(const int* argument)
{
    return argument ? *argument : 0;
}

// The engine's argument 0 stands for Monday; the value is written back as the engine reads it.
BYTE TakeFirstDayOfWeek(int* firstDayOfWeek)
{
    if (firstDayOfWeek == nullptr)
        return kMondayFirst;
    if (*firstDayOfWeek == 0)
        *firstDayOfWeek = kMondayFirst;
    return BYTE(*firstDayOfWeek);
}

// Dates from 1 January 1601 on are moved into the zone; earlier ones stand for "no date".
bool IsConvertible(const COleDateTime& date)
{
    static const COleDateTime earliest(1601, 1, 1, 0, 0, 0);
    return IsBeforeDate(earliest, date);
}

bool UtcToZone(const TIME_ZONE_INFORMATION& zone, COleDateTime& date)
{
    SYSTEMTIME utc, local;
    if (!date.GetAsSystemTime(utc) || !SystemTimeToTzSpecificLocalTime(&zone, &utc, &local))
        return false;
    date = COleDateTime(local);
    return date.GetStatus() == COleDateTime::valid;
}

} // namespace

bool ReadZoneRecord(BLOBCALLBACK blob, TIME_ZONE_INFORMATION& zone)
{
    if (blob == nullptr || blob->blob_handle == nullptr || blob->blob_get_segment == nullptr)
        return false;
    if (blob->blob_total_length != ISC_LONG(kZoneRecordSize))
        return false;
    ISC_UCHAR buffer[kZoneRecordSize];
    ISC_USHORT length = 0;
    // The right total alone is not enough: a record stored as segments of 100 and 72 bytes gives a
    // length of 100 here and is refused.
    if (blob->blob_get_segment(blob->blob_handle, buffer, sizeof buffer, &length) == blb_got_eof ||
        length != kZoneRecordSize)
        return false;
    std::memcpy(&zone, buffer, sizeof zone);
    return true;
}

int CheckInstance(const ISC_TIMESTAMP* instant, const ISC_TIMESTAMP* seriesStart, const int* flags,
                  int* firstDayOfWeek, const int* interval, const int* dayOfMonth, const ISC_TIMESTAMP* seriesEnd)
{
    if (ValueOf(flags) == 0)
        return 0;
    const COleDateTime when = DecodeEngineTimestamp(instant);
    const COleDateTime start = DecodeEngineTimestamp(seriesStart);
    const COleDateTime end = DecodeEngineTimestamp(seriesEnd);
    const BYTE weekStart = TakeFirstDayOfWeek(firstDayOfWeek);

    CRecurrenceImpl pattern;
    pattern.SetRecurrenceEx(DWORD(ValueOf(flags)), weekStart, WORD(ValueOf(interval)), BYTE(ValueOf(dayOfMonth)), 0,
                            start, end, 0, COleDateTimeSpan(kOneMinute));
    return pattern.IsOccurrenceDate(when) ? 1 : 0;
}

int CheckRange(const ISC_TIMESTAMP* rangeStart, const ISC_TIMESTAMP* rangeEnd, const ISC_TIMESTAMP* seriesStart,
               const ISC_TIMESTAMP* firstOccurrenceEnd, BLOBCALLBACK zoneBlob, const int* allDay, const int* flags,
               int* firstDayOfWeek, const int* interval, const int* dayOfMonth, const ISC_TIMESTAMP* seriesEnd)
{
    if (ValueOf(flags) == 0)
        return 0;
    // This comes before the zone is read, so a 0 is written back as 2 even when the blob then ends
    // the call.
    const BYTE weekStart = TakeFirstDayOfWeek(firstDayOfWeek);

    COleDateTime start = DecodeEngineTimestamp(seriesStart);
    // The length is taken while both ends are still UTC. For 10:00 to 11:00 in a zone two hours
    // ahead, a start already moved to 12:00 would give minus one hour.
    const COleDateTimeSpan duration = DecodeEngineTimestamp(firstOccurrenceEnd) - start;
    COleDateTime from = DecodeEngineTimestamp(rangeStart);
    COleDateTime to = DecodeEngineTimestamp(rangeEnd);

    const LONG isAllDay = ValueOf(allDay);
    if (isAllDay == 0) {
        // The range end is later set from the moved start and this length, so a range of 24 hours
        // stays 24 hours even across a clock change in the zone. When the start is not
        // convertible, both ends stay as they came.
        const COleDateTimeSpan rangeLength = to - from;
        TIME_ZONE_INFORMATION zone;
        if (!ReadZoneRecord(zoneBlob, zone))
            return 0;
        if (IsConvertible(from)) {
            if (!UtcToZone(zone, from))
                return 0;
            to = from + rangeLength;
        }
        if (IsConvertible(start) && !UtcToZone(zone, start))
            return 0;
    }

    const COleDateTime end = DecodeEngineTimestamp(seriesEnd);
    CRecurrenceImpl pattern;
    pattern.SetRecurrenceEx(DWORD(ValueOf(flags)), weekStart, WORD(ValueOf(interval)), BYTE(ValueOf(dayOfMonth)), 0,
                            start, end, isAllDay, duration);
    // An empty or reversed range gives 0, as OverlapsRange needs the start strictly before the
    // end.
    return pattern.OverlapsRange(from, to) ? 1 : 0;
}

} // namespace udf
