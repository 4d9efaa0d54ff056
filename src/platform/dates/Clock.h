// Clock: the system time structures and the calls that read the current time. The current time can
// be replaced for tests (SetTestClock), so time stamps and due dates are reproducible.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>

struct QRVN_PLATFORM_EXPORT SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// 100-nanosecond intervals since 1601-01-01, split in two halves.
struct QRVN_PLATFORM_EXPORT FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Current UTC time.
QRVN_PLATFORM_EXPORT void GetSystemTime(SYSTEMTIME* st);
QRVN_PLATFORM_EXPORT void GetSystemTimeAsFileTime(FILETIME* ft);
// Current local time in the system's zone (TZ honoured).
QRVN_PLATFORM_EXPORT void GetLocalTime(SYSTEMTIME* st);
// Milliseconds since an arbitrary start; never affected by the test clock or clock changes.
QRVN_PLATFORM_EXPORT ULONGLONG GetTickCount64();
QRVN_PLATFORM_EXPORT DWORD GetTickCount();

namespace platform {
// 100-ns ticks between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;

// The current UTC time in 100-ns ticks since 1601.
QRVN_PLATFORM_EXPORT int64_t NowFileTimeTicks();
// Replaces the current time (UTC ticks since 1601); an empty function restores the real clock.
QRVN_PLATFORM_EXPORT void SetTestClock(std::function<int64_t()> now);

inline int64_t FileTimeToTicks(const FILETIME& ft) { return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime); }
inline FILETIME TicksToFileTime(int64_t ticks)
{
    return FILETIME{DWORD(uint64_t(ticks) & 0xFFFFFFFF), DWORD(uint64_t(ticks) >> 32)};
}
// Breaks UTC ticks into a SYSTEMTIME (no zone applied).
QRVN_PLATFORM_EXPORT SYSTEMTIME TicksToSystemTime(int64_t ticks);
// Local time of a UTC instant in the system's zone.
QRVN_PLATFORM_EXPORT SYSTEMTIME UtcTicksToLocalSystemTime(int64_t ticks);
} // namespace platform
