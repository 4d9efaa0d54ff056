/*
 * Converts between calendar fields and 100-ns ticks since 1601 with integer arithmetic on whole
 * days and milliseconds of the day. The two exported calls check their arguments and then hand
 * over to the platform functions, which do no checks themselves and so rely on their callers for
 * valid input.
 */
#include "platform/dates/SystemTimeCalls.h"

#include "platform/dates/COleDateTime.h"

namespace platform {

namespace {
constexpr int64_t kTicksPerDay = 864000000000LL;
const int64_t kDay1601 = DaysFromCivil(1601, 1, 1);
} // namespace

bool IsValidSystemTime(const SYSTEMTIME& st)
{
    // The month is tested before DaysInMonth is asked for its length, so that call sees just 1 to
    // 12.
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour <= 23 && st.wMinute <= 59 && st.wSecond <= 59 &&
           st.wMilliseconds <= 999;
}

int64_t SystemTimeToTicks(const SYSTEMTIME& st)
{
    int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kDay1601;
    int64_t ms = ((int64_t(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
    return days * kTicksPerDay + ms * kTicksPerMs;
}

SYSTEMTIME TicksToSystemTimeExact(int64_t ticks)
{
    int64_t days = ticks / kTicksPerDay;
    // Ticks below a millisecond are dropped, so a split and rejoined time can be up to 9999 ticks
    // earlier.
    int64_t ms = (ticks % kTicksPerDay) / kTicksPerMs;
    int year, month, day;
    CivilFromDays(days + kDay1601, year, month, day);
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    st.wDayOfWeek = WORD((days + 1) % 7); // 1601-01-01 was a Monday
    st.wHour = WORD(ms / 3600000);
    st.wMinute = WORD(ms / 60000 % 60);
    st.wSecond = WORD(ms / 1000 % 60);
    st.wMilliseconds = WORD(ms % 1000);
    return st;
}

} // namespace platform

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    // With the top bit set the ticks would turn negative as a signed number, and the split needs
    // them to be zero or more.
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *systemTime = platform::TicksToSystemTimeExact(platform::FileTimeToTicks(*fileTime));
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime)
{
    if (!systemTime || !fileTime || !platform::IsValidSystemTime(*systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = platform::TicksToFileTime(platform::SystemTimeToTicks(*systemTime));
    return TRUE;
}
