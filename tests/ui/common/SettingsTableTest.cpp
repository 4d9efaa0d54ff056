// The windows' settings table over a real profile (in a temporary home): each kind's default for a
// value never stored, its range or soundness rule for a stored one, and the writers.
#include "ui/common/UiSettings.h"

#include "core/paths/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(SettingsTable, AValueNeverStoredReadsAsItsDefault)
{
    testsupport::TempHome home;
    EXPECT_EQ(uisettings::WorkingDayStart(), 8u << 16);
    EXPECT_EQ(uisettings::WorkingDayEnd(), 17u << 16);
    EXPECT_EQ(uisettings::DayViewDays(), 1);
    EXPECT_EQ(uisettings::AgendaDays(), 30);
    EXPECT_TRUE(uisettings::NotesWordWrap());
    EXPECT_EQ(uisettings::ThemeBaseColour(), 0xFFFFFF);
}

TEST(SettingsTable, AStoredNumberIsBroughtIntoItsRange)
{
    testsupport::TempHome home;
    const struct {
        int stored, days;
    } cases[] = {{0, 1}, {1, 1}, {7, 7}, {14, 14}, {15, 14}, {-3, 1}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Calendar\\Day", u"MDN", c.stored);
        EXPECT_EQ(uisettings::DayViewDays(), c.days) << c.stored;
    }
    uisettings::SetAgendaDays(400);
    EXPECT_EQ(GetProfileInt(u"Calendar\\Agenda", u"MDN", 0), 400u) << "the writer stores what it is given";
    EXPECT_EQ(uisettings::AgendaDays(), 366);
}

TEST(SettingsTable, AStoredTimeOfDayCountsOnlyWhenSoundAndTheWorkingDayOnlyAsAPair)
{
    testsupport::TempHome home;
    const struct {
        DWORD start, end;
        DWORD readStart;
        bool pairTaken;
    } cases[] = {
        {(9u << 16) | 30, 18u << 16, (9u << 16) | 30, true},
        {24u << 16, 18u << 16, 8u << 16, false},            // no hour 24: the default
        {(9u << 16) | 60, 18u << 16, 8u << 16, false},      // no minute 60
        {(9u << 16) | 30, 25u << 16, (9u << 16) | 30, false}, // a sound start with an unsound end
        {18u << 16, 9u << 16, 18u << 16, false},            // the end before the start
        {9u << 16, 9u << 16, 9u << 16, true},               // a day of no length is taken
    };
    for (const auto& c : cases) {
        uisettings::SetWorkingDayStart(c.start);
        uisettings::SetWorkingDayEnd(c.end);
        EXPECT_EQ(uisettings::WorkingDayStart(), c.readStart) << std::hex << c.start;
        DWORD start = 0, end = 0;
        EXPECT_EQ(uisettings::WorkingHours(start, end), c.pairTaken) << std::hex << c.start << " " << c.end;
        EXPECT_EQ(start, c.pairTaken ? c.start : 8u << 16);
        EXPECT_EQ(end, c.pairTaken ? c.end : 17u << 16);
    }
}

TEST(SettingsTable, ASwitchIsOnForAnyNumberButZero)
{
    testsupport::TempHome home;
    for (const int stored : {0, 1, 2, -1}) {
        WriteProfileInt(u"Window", u"REW", stored);
        EXPECT_EQ(uisettings::NotesWordWrap(), stored != 0) << stored;
    }
    uisettings::SetNotesWordWrap(true);
    EXPECT_EQ(GetProfileInt(u"Window", u"REW", 7), 1u);
}
