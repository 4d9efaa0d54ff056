// RecurrenceChecks: the two tests of a recurring event or task that the stored procedures run inside
// the engine (FCHECKINSTANCE, FCHECKRANGE). Arguments come as the engine passes them, by reference;
// the pattern fields are the columns of the item's row (RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN,
// RECUR_DAY, the start and the end of the series). The end count is not passed: only an end date ends
// a pattern here. A first day of the week of 0 means Monday (2) and is written back as 2.
//
// Both answer 1 or 0 and report nothing else; a pattern with flags 0 gives 0 before anything else is
// read. Each call works on its own evaluator, so the engine may call them on several threads at once.
#pragma once

#include "platform/dates/TimeZones.h"

#include <ibase.h>

namespace udf {

// The size of the zone record in the time-zone blob of an event or task.
constexpr unsigned kZoneRecordSize = 172;
static_assert(sizeof(TIME_ZONE_INFORMATION) == kZoneRecordSize, "the stored zone record is 172 bytes");

// 1 when the instant is an occurrence of the pattern (all values as they come, no zone applied).
int CheckInstance(const ISC_TIMESTAMP* instant, const ISC_TIMESTAMP* seriesStart, const int* flags,
                  int* firstDayOfWeek, const int* interval, const int* dayOfMonth, const ISC_TIMESTAMP* seriesEnd);

// 1 when an occurrence overlaps [rangeStart, rangeEnd). The range, the series start and the end of
// the first occurrence are UTC; a timed item (allDay 0) has the range and the series start moved into
// its own zone first, read from the blob (exactly 172 bytes, else 0); an all-day item keeps its dates
// and its blob is not read.
int CheckRange(const ISC_TIMESTAMP* rangeStart, const ISC_TIMESTAMP* rangeEnd, const ISC_TIMESTAMP* seriesStart,
               const ISC_TIMESTAMP* firstOccurrenceEnd, BLOBCALLBACK zoneBlob, const int* allDay, const int* flags,
               int* firstDayOfWeek, const int* interval, const int* dayOfMonth, const ISC_TIMESTAMP* seriesEnd);

// One read of the blob must give the whole record, and the blob must hold nothing more.
bool ReadZoneRecord(BLOBCALLBACK blob, TIME_ZONE_INFORMATION& zone);

} // namespace udf
