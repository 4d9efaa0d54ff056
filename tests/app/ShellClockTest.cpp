// The hidden frame's clock checks over an injected local time: minute, hour with the log rotation at
// the "LRH" hour, a new day (also across a year's end and on 29 February), and times that cannot be.
#include "app/ShellClock.h"

#include <gtest/gtest.h>

namespace {

SYSTEMTIME At(int year, int month, int day, int hour, int minute)
{
    SYSTEMTIME time{};
    time.wYear = WORD(year);
    time.wMonth = WORD(month);
    time.wDay = WORD(day);
    time.wHour = WORD(hour);
    time.wMinute = WORD(minute);
    return time;
}

} // namespace

TEST(ShellClock, EachTickSaysWhatChangedSinceTheLast)
{
    CShellClock clock(At(2026, 12, 15, 2, 58));
    struct Step {
        SYSTEMTIME now;
        bool minute, hour, rotate, day;
    };
    const Step steps[] = {
        {At(2026, 12, 15, 2, 58), false, false, false, false}, // the same minute as at start
        {At(2026, 12, 15, 2, 59), true, false, false, false},
        {At(2026, 12, 15, 3, 0), true, true, true, false},    // the rotation hour (3 by default)
        {At(2026, 12, 15, 3, 1), true, false, false, false},  // within it: once only
        {At(2026, 12, 15, 23, 59), true, true, false, false},
        {At(2026, 12, 16, 0, 0), true, true, false, true},    // a new day
    };
    int index = 0;
    for (const Step& step : steps) {
        const ClockChanges changes = clock.Tick(step.now, 3);
        EXPECT_EQ(changes.newMinute, step.minute) << index;
        EXPECT_EQ(changes.newHour, step.hour) << index;
        EXPECT_EQ(changes.rotateLog, step.rotate) << index;
        EXPECT_EQ(changes.newDay, step.day) << index;
        ++index;
    }
    // A year's end, and the clock put back: each difference counts, whichever way.
    EXPECT_TRUE(clock.Tick(At(2027, 1, 1, 0, 0), 3).newDay);
    EXPECT_FALSE(clock.Tick(At(2027, 1, 1, 0, 0), 3).newDay);
    EXPECT_TRUE(clock.Tick(At(2026, 12, 31, 23, 0), 23).rotateLog);
}

TEST(ShellClock, DaysOfTheYearAndTimesThatCannotBe)
{
    EXPECT_EQ(DayOfYear(At(2024, 2, 29, 0, 0)), 60);
    EXPECT_EQ(DayOfYear(At(2024, 12, 31, 0, 0)), 366);
    EXPECT_EQ(DayOfYear(At(2025, 12, 31, 0, 0)), 365);
    EXPECT_EQ(DayOfYear(At(2025, 2, 29, 0, 0)), -1);
    EXPECT_EQ(DayOfYear(At(2025, 13, 1, 0, 0)), -1);
    // An invalid reading at start leaves the clock unknown: the first valid tick reports everything.
    CShellClock unknown(At(2025, 2, 29, 10, 0));
    const ClockChanges first = unknown.Tick(At(2025, 3, 1, 10, 0), 10);
    EXPECT_TRUE(first.newMinute && first.newHour && first.rotateLog && first.newDay);
    // An invalid reading later changes nothing.
    const ClockChanges none = unknown.Tick(At(2025, 3, 1, 25, 0), 10);
    EXPECT_FALSE(none.newMinute || none.newHour || none.newDay);
}
