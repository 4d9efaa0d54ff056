/*
 * Keeps the minute, hour and day of the year last seen and reports which of them differ at the
 * next tick. Invalid readings are dropped before they touch this state, so the next valid one is
 * compared with the last valid one.
 */
#include "app/ShellClock.h"

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsValidTime(const SYSTEMTIME& time)
{
    return DayOfYear(time) > 0 && time.wHour < 24 && time.wMinute < 60;
}

} // namespace

int DayOfYear(const SYSTEMTIME& time)
{
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.wYear < 1601 || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1)
        return -1;
    const int month = time.wMonth - 1;
    const bool leap = IsLeapYear(time.wYear);
    if (time.wDay > kDaysIn[month] + (month == 1 && leap ? 1 : 0))
        return -1;
    // The leap day counts only from March on: 1 March gives 59 + 1 + 1 = 61 in 2024 and 60 in
    // 2023.
    return kDaysBefore[month] + time.wDay + (month > 1 && leap ? 1 : 0);
}

CShellClock::CShellClock(const SYSTEMTIME& now)
{
    if (!IsValidTime(now))
        return;
    m_minute = now.wMinute;
    m_hour = now.wHour;
    m_dayOfYear = DayOfYear(now);
}

ClockChanges CShellClock::Tick(const SYSTEMTIME& now, int rotationHour)
{
    ClockChanges changes;
    if (!IsValidTime(now))
        return changes;
    // The tests are for difference, not for later, so a clock set back also reports a change.
    if (now.wMinute != m_minute) {
        m_minute = now.wMinute;
        changes.newMinute = true;
    }
    if (now.wHour != m_hour) {
        m_hour = now.wHour;
        changes.newHour = true;
        // Set only on entering the hour: a clock made at 03:10 with rotation hour 3 does not ask
        // at 03:11.
        changes.rotateLog = m_hour == rotationHour;
    }
    const int day = DayOfYear(now);
    if (day != m_dayOfYear) {
        m_dayOfYear = day;
        changes.newDay = true;
    }
    return changes;
}
