/*
 * Reads the current time and breaks tick counts into calendar fields, in UTC or in the system's
 * zone. The wall-clock calls take their instant from NowFileTimeTicks, so a test clock moves them
 * together. The tick counts come from the steady clock instead, and the uptime has a replacement
 * of its own. Both replacements are guarded by one mutex.
 */
#include "platform/dates/Clock.h"
#include "platform/dates/SystemUptime.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {
namespace {
std::mutex g_clockMutex;
std::function<int64_t()> g_testClock;
} // namespace

int64_t NowFileTimeTicks()
{
    {
        // The replacement runs with the mutex held, so it must not call back into the clock or set
        // a test clock or uptime: the mutex is not recursive.
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_testClock)
            return g_testClock();
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // One tick is 100 nanoseconds, so a second after 1970 adds 10000000 to the epoch constant.
    return kFileTimeUnixEpoch + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

void SetTestClock(std::function<int64_t()> now)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_testClock = std::move(now);
}

namespace {
std::function<ULONGLONG()> g_testUptime; // under g_clockMutex

ULONGLONG TestUptimeOr(ULONGLONG real)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_testUptime ? g_testUptime() : real;
}
} // namespace

void SetTestUptime(std::function<ULONGLONG()> uptime)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_testUptime = std::move(uptime);
}

namespace {
SYSTEMTIME FromTm(const std::tm& tm, int milliseconds)
{
    SYSTEMTIME st{};
    st.wYear = WORD(tm.tm_year + 1900);
    st.wMonth = WORD(tm.tm_mon + 1);
    st.wDayOfWeek = WORD(tm.tm_wday);
    st.wDay = WORD(tm.tm_mday);
    st.wHour = WORD(tm.tm_hour);
    st.wMinute = WORD(tm.tm_min);
    st.wSecond = WORD(tm.tm_sec);
    st.wMilliseconds = WORD(milliseconds);
    return st;
}

void SplitTicks(int64_t ticks, time_t& seconds, int& milliseconds)
{
    int64_t unixTicks = ticks - kFileTimeUnixEpoch;
    int64_t secs = unixTicks / 10000000;
    int64_t rest = unixTicks % 10000000;
    // Division truncates toward zero, so instants before 1970 need a borrow: one millisecond
    // before it, rest is -10000 and becomes 9990000 in second -1, which gives 999 ms.
    if (rest < 0) {
        rest += 10000000;
        --secs;
    }
    seconds = time_t(secs);
    milliseconds = int(rest / 10000);
}
} // namespace

SYSTEMTIME TicksToSystemTime(int64_t ticks)
{
    time_t seconds;
    int ms;
    SplitTicks(ticks, seconds, ms);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return FromTm(tm, ms);
}

SYSTEMTIME UtcTicksToLocalSystemTime(int64_t ticks)
{
    time_t seconds;
    int ms;
    SplitTicks(ticks, seconds, ms);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return FromTm(tm, ms);
}
} // namespace platform

void GetSystemTime(SYSTEMTIME* st)
{
    *st = platform::TicksToSystemTime(platform::NowFileTimeTicks());
}

void GetSystemTimeAsFileTime(FILETIME* ft)
{
    *ft = platform::TicksToFileTime(platform::NowFileTimeTicks());
}

void GetLocalTime(SYSTEMTIME* st)
{
    *st = platform::UtcTicksToLocalSystemTime(platform::NowFileTimeTicks());
}

ULONGLONG GetTickCount64()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return ULONGLONG(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

ULONGLONG GetSystemUptime()
{
    // The steady clock counts from the boot on Linux, as the tick count does on the original platform.
    return platform::TestUptimeOr(GetTickCount64());
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; intervals must be
    // taken as unsigned differences.
    return DWORD(GetTickCount64());
}
