// SupportTimeZone: conversions of dates and file times between the computer's local time, UTC and
// explicitly given zones. Items are stored in UTC and held in memory in local time; events may carry
// a zone of their own. Every conversion goes through the platform's zone calls and logs its failures
// where they happen; nothing throws.
//
// The current-zone conversions return a new value and always give something usable: the input when
// anything fails (a date before or at 1601-01-01, the zero date 1899-12-30 00:00 that stands for
// "no date", a null or invalid date, a failed platform call),
// except that a file time that cannot be joined again becomes the invalid file time (both halves
// 0xFFFFFFFF). The explicit-zone conversions work on the date in place and return false (logged
// with code 1) when a zone or the date is missing, the date is not valid or a platform call fails;
// the date is unchanged then, unless the very last step made an invalid date of it.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"

QRVN_CORE_EXPORT COleDateTime LocalToUtcDateTime(const COleDateTime& local);
QRVN_CORE_EXPORT COleDateTime UtcToLocalDateTime(const COleDateTime& utc);
QRVN_CORE_EXPORT FILETIME LocalToUtcFileTime(const FILETIME& local);
QRVN_CORE_EXPORT FILETIME UtcToLocalFileTime(const FILETIME& utc);

QRVN_CORE_EXPORT bool UtcToZoneTime(const TIME_ZONE_INFORMATION* zone, COleDateTime* date);
QRVN_CORE_EXPORT bool ZoneTimeToUtc(const TIME_ZONE_INFORMATION* zone, COleDateTime* date);
QRVN_CORE_EXPORT bool ZoneTimeToZoneTime(const TIME_ZONE_INFORMATION* source, const TIME_ZONE_INFORMATION* target, COleDateTime* date);
// The zone's local time -> the computer's local time, and back.
QRVN_CORE_EXPORT bool ZoneTimeToLocalTime(const TIME_ZONE_INFORMATION* zone, COleDateTime* date);
QRVN_CORE_EXPORT bool LocalTimeToZoneTime(const TIME_ZONE_INFORMATION* zone, COleDateTime* date);
// ZoneTimeToLocalTime that also gives the UTC instant it passes through (the value ZoneTimeToUtc gives),
// for callers that need both: one split of the date and one conversion to UTC instead of two.
QRVN_CORE_EXPORT bool ZoneTimeToUtcAndLocalTime(const TIME_ZONE_INFORMATION* zone, COleDateTime* date,
                                                COleDateTime* utc);

// True when biases, transition dates and both names (exactly) are equal.
QRVN_CORE_EXPORT bool IsSameTimeZoneInfo(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b);

// The definition of the system's zone of that key name ("W. Europe Standard Time") from its "TZI" value
// under the machine's time-zone key: biases and transition dates, names empty. False (logged) when the
// value cannot be read or is not the 44-byte record.
QRVN_CORE_EXPORT bool ReadTimeZoneInfo(const CString& zoneKeyName, TIME_ZONE_INFORMATION& zone);
