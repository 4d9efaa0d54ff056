// The calendar and reminder settings of the start-up: each stored value held to its range, and the
// profile read with its defaults on a fresh account.
#include "app/AppSettings.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/FolderColorPalette.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(AppSettings, EachStoredValueIsHeldToItsRange)
{
    // Each list below names Case in its first element only, because the type of the whole list is
    // deduced from that one.
    struct Case {
        int stored, expected;
    };
    // A value between two steps drops to the lower one, so 29 gives 15 and 14 gives 10. Below 5
    // the result is 5, above 30 it is 30.
    for (const Case c : {Case{12, 10}, {40, 30}, {3, 5}, {30, 30}, {29, 15}, {15, 15}, {14, 10}, {5, 5}, {0, 5}, {-7, 5}})
        EXPECT_EQ(ClampTimeScale(c.stored), c.expected) << "time scale " << c.stored;
    // Out of range on either side gives 2, so -1 does not go to the nearer end, 0. The first day
    // below behaves the same way with 6.
    for (const Case c : {Case{-1, 2}, {0, 0}, {2, 2}, {3, 2}})
        EXPECT_EQ(ClampFirstWeekOfYear(c.stored), c.expected) << "first week " << c.stored;
    for (const Case c : {Case{-1, 6}, {0, 0}, {6, 6}, {7, 6}})
        EXPECT_EQ(ClampFirstDayOfWeek(c.stored), c.expected) << "first day " << c.stored;
    // The locale's numbering of the first week turned into the program's.
    for (const Case c : {Case{-1, 0}, {0, 0}, {1, 2}, {2, 1}, {5, 1}})
        EXPECT_EQ(DefaultFirstWeekOfYear(c.stored), c.expected) << "locale first week " << c.stored;
    // Unlike the stored value, the locale's day goes to the nearer end: -1 gives 0 here but 6
    // above.
    for (const Case c : {Case{-1, 0}, {3, 3}, {9, 6}})
        EXPECT_EQ(DefaultFirstDayOfWeek(c.stored), c.expected) << "locale first day " << c.stored;
    // -1 is let through as a value of its own, while other negative numbers and 18 fall back to 0.
    for (const Case c : {Case{-1, -1}, {0, 0}, {17, 17}, {18, 0}, {-5, 0}})
        EXPECT_EQ(ChooseFolderColorIndex(c.stored, kFolderPaletteSize), c.expected) << "colour index " << c.stored;
}

TEST(AppSettings, WorkTimeIsTakenOnlyAsAValidPair)
{
    struct Case {
        DWORD start, end;
        bool taken;
    };
    // Packs a time with the hours in the high word and the minutes in the low word, so 9:30 is
    // 0x0009001E and packed times compare in clock order.
    const auto at = [](DWORD hours, DWORD minutes) { return hours << 16 | minutes; };
    // Equal times are a valid pair. An end before the start, a minute of 60 or an hour of 24
    // refuses the whole pair, even if the other time is good.
    for (const Case c : {Case{at(9, 30), at(18, 0), true}, {at(7, 0), at(7, 0), true}, {at(18, 0), at(9, 0), false},
                         {at(9, 60), at(18, 0), false}, {at(9, 0), at(24, 0), false}, {at(9, 0), at(23, 59), true}}) {
        // Filled with 8:00 and 17:00 beforehand, so that a refused pair can be seen to leave both
        // values untouched.
        DWORD start = at(8, 0), end = at(17, 0);
        EXPECT_EQ(TakeWorkTime(c.start, c.end, start, end), c.taken) << std::hex << c.start << "-" << c.end;
        EXPECT_EQ(start, c.taken ? c.start : at(8, 0));
        EXPECT_EQ(end, c.taken ? c.end : at(17, 0));
    }
}

TEST(AppSettings, AFreshProfileGivesTheDefaultsAndStoredValuesAreHeld)
{
    testsupport::TempHome home;
    // The colour index is held outside CAppSettings and outlives a test, so it is reset before the
    // first load.
    ResetFolderColorIndexForTesting();
    // The second number is in the locale's numbering: its 2 becomes the program's 1, which is the
    // firstWeekOfYear expected below.
    CLocaleWeekFacts german{0, 2}; // Monday, the first four-day week
    CAppSettings fresh = LoadAppSettings(german);
    EXPECT_EQ(fresh.firstDayOfWeek, 0);
    EXPECT_EQ(fresh.firstWeekOfYear, 1);
    EXPECT_EQ(fresh.workStart, 8u << 16);
    EXPECT_EQ(fresh.workEnd, 17u << 16);
    EXPECT_EQ(fresh.timeScaleMinutes, 30);
    EXPECT_EQ(fresh.reminderFlags, 0xC100u);
    EXPECT_EQ(fresh.soundFlags, 2);
    EXPECT_EQ(fresh.soundRepeatMinutes, 0);
    EXPECT_EQ(fresh.soundRepeatSeconds, 30);
    EXPECT_FALSE(fresh.reminderSoundFile.IsEmpty());
    EXPECT_EQ(GetFolderColorIndex(), 3); // -1 keeps the built-in entry

    WriteProfileInt(u"Common", u"WD", 0x3E);          // Monday to Friday as bits 1..5
    // Too large on purpose: 9 is held to 6, and the 7 for FWOY to 2.
    WriteProfileInt(u"Common", u"FDOW", 9);
    WriteProfileInt(u"Common", u"FWOY", 7);
    WriteProfileInt(u"Common", u"WTS", 17 << 16);     // later than the end: both stay
    WriteProfileInt(u"Common", u"WTE", 9 << 16);
    WriteProfileInt(u"Common", u"TCI", 12);
    WriteProfileInt(u"Common", u"FCI", 25);
    // One number of seconds that is split on loading: 150 is 2 * 60 + 30, giving 2 minutes and 30
    // seconds.
    WriteProfileInt(u"Sound", u"SO", 150);
    WriteProfileString(u"Sound", u"", u"/home/someone/bell.wav");
    const CAppSettings stored = LoadAppSettings(german);
    // WD counts its bits from Sunday as 0, so 0x3E leaves out 0 and 6, the weekend. FDOW counts
    // its days from Monday as 0.
    EXPECT_FALSE(stored.workingDays[0]);
    EXPECT_TRUE(stored.workingDays[1]);
    EXPECT_TRUE(stored.workingDays[5]);
    EXPECT_FALSE(stored.workingDays[6]);
    EXPECT_EQ(stored.firstDayOfWeek, 6);
    EXPECT_EQ(stored.firstWeekOfYear, 2);
    EXPECT_EQ(stored.workStart, 8u << 16);
    EXPECT_EQ(stored.workEnd, 17u << 16);
    EXPECT_EQ(stored.timeScaleMinutes, 10);
    EXPECT_EQ(GetFolderColorIndex(), 0);
    EXPECT_EQ(stored.soundRepeatMinutes, 2);
    EXPECT_EQ(stored.soundRepeatSeconds, 30);
    EXPECT_EQ(stored.reminderSoundFile, CString(u"/home/someone/bell.wav"));
}

// The stored work week reaches what the views read: a profile saying weeks start on Monday gives a
// week view from Monday even where the locale starts them on Sunday (en-US, the test default).
TEST(AppSettings, TheStoredWorkWeekIsTheOneTheViewsRead)
{
    testsupport::TempHome home;
    // PublishWorkWeek changes settings shared by the whole process, which must not reach later
    // tests.
    ScopedCoreOptions restore;
    const COleDateTime wednesday(2027, 2, 3, 0, 0, 0), sunday(2027, 1, 31, 0, 0, 0), monday(2027, 2, 1, 0, 0, 0);
    // Without this starting point the Monday case could pass with the stored value ignored.
    ASSERT_EQ(GetWeekStart(wednesday), sunday) << "the locale's first day before the settings are published";
    struct Case {
        int fdow, fwoy, wd;
        COleDateTime weekStart;
        bool saturdayWorks, mondayWorks;
    };
    // FDOW 0 is Monday, 6 Sunday and 2 Wednesday, so in the last case the week starts on the
    // tested day itself. 0x41 sets bits 0 and 6, making only Sunday and Saturday work days.
    for (const Case c : {Case{0, 1, 0x3E, monday, false, true}, {6, 0, 0x41, sunday, true, false},
                         {2, 2, 0x7F, COleDateTime(2027, 2, 3, 0, 0, 0), true, true}}) {
        WriteProfileInt(u"Common", u"FDOW", c.fdow);
        WriteProfileInt(u"Common", u"FWOY", c.fwoy);
        WriteProfileInt(u"Common", u"WD", c.wd);
        // Loading only returns the values; the getters below see them after publishing. The locale
        // facts say Sunday, so a Monday start can only come from the profile.
        PublishWorkWeek(LoadAppSettings(CLocaleWeekFacts{6, 0}));
        EXPECT_EQ(GetFirstDayOfWeekSetting(), c.fdow);
        EXPECT_EQ(GetFirstWeekRuleSetting(), c.fwoy);
        EXPECT_EQ(GetWeekStart(wednesday), c.weekStart) << "FDOW " << c.fdow;
        EXPECT_EQ(IsWorkDay(COleDateTime(2027, 2, 6, 0, 0, 0)), c.saturdayWorks) << "WD " << c.wd;
        EXPECT_EQ(IsWorkDay(monday), c.mondayWorks) << "WD " << c.wd;
    }
}
