// ShellClock: the hidden frame's clock checks. Each timer tick compares the local time with the last
// one it saw and says what changed: a new minute, a new hour (and whether it is the hour the log is
// rotated at, the option "LRH"), a new day of the year. The first reading is taken when the clock is
// made, so the first tick of a run reports nothing unless the time moved on.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"

struct QRVN_APP_EXPORT ClockChanges {
    bool newMinute = false;
    bool newHour = false;
    bool rotateLog = false;
    bool newDay = false;
};

class QRVN_APP_EXPORT CShellClock {
public:
    // now: the local time when the clock is made; an invalid time leaves every field unknown (-1).
    explicit CShellClock(const SYSTEMTIME& now);
    // The checks for the local time of a tick, with the log rotation hour (0..23).
    ClockChanges Tick(const SYSTEMTIME& now, int rotationHour);

private:
    int m_minute = -1;
    int m_hour = -1;
    int m_dayOfYear = -1;
};

// Day of the year, 1..366; -1 for an invalid date.
QRVN_APP_EXPORT int DayOfYear(const SYSTEMTIME& time);
