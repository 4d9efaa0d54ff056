// SystemTimeCalls: joining a SYSTEMTIME into a FILETIME and splitting it again, with the original
// platform's limits (years 1601..30827; a file time at or above 2^63 cannot be split). No zone is
// applied. Failures return FALSE and set ERROR_INVALID_PARAMETER as the last error.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/dates/Clock.h"
#include "platform/base/PlatformTypes.h"

QRVN_PLATFORM_EXPORT BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
QRVN_PLATFORM_EXPORT BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);

namespace platform {
// FILETIME ticks (100 ns) in a millisecond.
constexpr int64_t kTicksPerMs = 10000;

// True for a real date and time: years 1601..30827, the day within its month, hours 0..23, minutes and
// seconds 0..59, milliseconds 0..999 (the weekday is not looked at).
QRVN_PLATFORM_EXPORT bool IsValidSystemTime(const SYSTEMTIME& st);
// 100-ns ticks since 1601 of a SYSTEMTIME that IsValidSystemTime accepts.
QRVN_PLATFORM_EXPORT int64_t SystemTimeToTicks(const SYSTEMTIME& st);
// Splits ticks (0 <= ticks < 2^63) into a SYSTEMTIME with its weekday.
QRVN_PLATFORM_EXPORT SYSTEMTIME TicksToSystemTimeExact(int64_t ticks);
} // namespace platform
