/*
 * Checks the rules that decide, item by item, what a conversion or an import keeps, repairs or
 * leaves out, and the behaviour of the old item classes those rules work on. The items are built
 * in memory, so no data file is involved. The convert functions change the object they are given
 * and return 0 when it is kept or QRVN_E_ITEMS_REFUSED when it is left out, so the tests look at
 * the result first and then at the object's fields. Tests whose outcome depends on the present
 * hold a FixedClock for their whole length.
 */
#include "core/log/ResultCodesProgram.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/ItemConversionRules.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/OldDateHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace pvra;
using namespace testsupport;

namespace {

// Fixes the clock at 2026-06-15 12:00 UTC for one test.
struct FixedClock {
    // Built before the constructor's body and destroyed after the destructor's, so the zone is
    // already UTC when the clock is set and stays so until the clock is released.
    ScopedTimeZone zone{"UTC"};
    FixedClock()
    {
        // Counts 100 ns ticks since 1601. 116444736000000000 is the distance from 1601 to 1970,
        // and 25569 is the number of days from 1899-12-30 to 1970, taken off because the day count
        // starts at the earlier date: 46188 - 25569 = 20619 days after 1970 for 2026-06-15.
        int64_t ticks = (int64_t(platform::DaysFromCivil(2026, 6, 15)) * 86400 + 12 * 3600) * 10000000LL +
                        116444736000000000LL - int64_t(25569) * 86400 * 10000000LL;
        platform::SetTestClock([ticks] { return ticks; });
    }
    // Runs also when an ASSERT leaves the test early, so the fixed time cannot leak into later
    // tests.
    ~FixedClock() { platform::SetTestClock({}); }
};

} // namespace

TEST(ConversionRules, RemindersOfEventsEndedMoreThanAWeekAgoAreSwitchedOff)
{
    // The cut-off is midnight at the start of the day one week before the fixed date, not 12:00 of
    // that day.
    FixedClock clock;
    const COleDateTime cutOff(2026, 6, 8, 0, 0, 0);
    const struct { int daysAgo; RulesForm form; bool cleanUp; bool reminderKept; bool recurring = false; } cases[] = {
        {8, RulesForm::Conversion, true, false},
        {6, RulesForm::Conversion, true, true},
        {8, RulesForm::Conversion, false, true}, // the switch is off: nothing is touched
        {8, RulesForm::Import, false, false},    // the import always cleans up
        // A series whose first occurrence ended long ago still has occurrences to come.
        {8, RulesForm::Conversion, true, true, true},
        {8, RulesForm::Import, false, true, true},
    };
    for (const auto& c : cases) {
        CEventObj event;
        event.stateFlags = kStateReminder | kStateSnoozed;
        // With 8 days the event lies on 7 June, 09:00 to 10:00, and has ended before the cut-off;
        // with 6 days it lies on 9 June, after it.
        event.start = COleDateTime(2026, 6, 15 - c.daysAgo, 9, 0, 0);
        event.duration = COleDateTimeSpan(1.0 / 24);
        if (c.recurring) {
            event.stateFlags |= kStateRecurring;
            event.recurrenceFlags = 0x100 | 0x1000; // daily, without an end
            event.interval = 1;
            event.recurrenceStart = GetDatePart(event.start);
        }
        ASSERT_EQ(ConvertEventObj(event, 0x70000, c.cleanUp, c.form), 0);
        EXPECT_EQ((event.stateFlags & kStateReminder) != 0, c.reminderKept) << c.daysAgo << (c.recurring ? " series" : "");
        // Leaves out only the conversion with the switch off. Wherever the clean-up ran, the
        // snooze is gone even if the reminder stays, and a kept reminder counts as last shown at
        // the cut-off.
        if (c.cleanUp || c.form == RulesForm::Import) {
            EXPECT_FALSE(event.stateFlags & kStateSnoozed);
            if (c.reminderKept) {
                EXPECT_EQ(event.lastReminderTime, cutOff);
            }
        }
    }
}

TEST(ConversionRules, OldExceptionsAreRepairedAndItemsGetUids)
{
    FixedClock clock;
    // The same damaged exception goes through both versions, so a difference in the outcome can
    // only come from the version argument.
    for (DWORD version : {0x10001u, 0x50000u}) {
        CEventObj event;
        event.stateFlags = kStateRecurring;
        event.recurrenceFlags = 0x100 | 0x1000;
        event.interval = 1;
        event.start = COleDateTime(2026, 3, 1, 10, 0, 0);
        event.recurrenceStart = GetDatePart(event.start);
        // Half a day for the series against 0.1 day for the exception below, so the check on the
        // duration shows which of the two was taken.
        event.duration = COleDateTimeSpan(0.5);
        auto exception = std::make_unique<CEventInstance>();
        exception->instanceDate = COleDateTime(2026, 3, 4, 0, 0, 0);
        exception->overrideFlags = 0x21;
        exception->duration = COleDateTimeSpan(0.1);
        event.exceptions.push_back(std::move(exception));
        ASSERT_EQ(ConvertEventObj(event, version, false, RulesForm::Conversion), 0);
        ASSERT_EQ(event.exceptions.size(), 1u);
        const CEventInstance& repaired = *event.exceptions[0];
        // The exception stays in the list but now marks a deleted occurrence: 0x21 loses its
        // lowest bit and becomes 0x20, and start and duration are filled from the instance date
        // and the series.
        if (version == 0x10001) {
            EXPECT_EQ(repaired.state, kStateDeleted);
            EXPECT_EQ(repaired.overrideFlags, 0x20u);
            EXPECT_EQ(repaired.start, repaired.instanceDate);
            EXPECT_EQ(repaired.duration, event.duration);
        } else {
            EXPECT_EQ(repaired.overrideFlags, 0x21u) << "only 1.1 files are repaired";
        }
        // 36 characters is the length of a GUID written with hyphens and without braces; the event
        // had no uid before.
        EXPECT_EQ(event.uidText.GetLength(), 36);
        EXPECT_TRUE(event.changeFlags & kChangeConverted);
        EXPECT_EQ(event.modified, COleDateTime(2026, 6, 15, 12, 0, 0));
    }
}

TEST(ConversionRules, ItemsThatCannotBeKeptAreLeftOut)
{
    FixedClock clock;
    CEventObj deleted;
    deleted.stateFlags = kStateDeleted;
    EXPECT_EQ(ConvertEventObj(deleted, 0x70000, false, RulesForm::Conversion), QRVN_E_ITEMS_REFUSED);

    CEventObj endsBeforeStart;
    endsBeforeStart.stateFlags = kStateRecurring;
    endsBeforeStart.recurrenceFlags = 0x200 | 0x4 | kRecurrenceHasEnd;
    endsBeforeStart.weekStart = 2;
    endsBeforeStart.interval = 1;
    endsBeforeStart.start = COleDateTime(2026, 3, 10, 9, 0, 0);
    endsBeforeStart.recurrenceStart = GetDatePart(endsBeforeStart.start);
    // The end, 2 March, lies before the start on 10 March, so the series has no occurrence at all
    // and is refused like a deleted item.
    endsBeforeStart.recurrenceEnd = COleDateTime(2026, 3, 2, 0, 0, 0);
    EXPECT_EQ(ConvertEventObj(endsBeforeStart, 0x70000, false, RulesForm::Conversion), QRVN_E_ITEMS_REFUSED);

    CTaskObj task;
    task.uidText = u"keep-me";
    // A zero date stands for a missing creation time; the rule fills it with the modification time
    // and leaves the existing uid alone.
    task.created = COleDateTime(0.0);
    EXPECT_EQ(ConvertTaskObj(task, RulesForm::Conversion), 0);
    EXPECT_EQ(task.uidText, CString(u"keep-me"));
    EXPECT_EQ(task.created, task.modified);
    CTaskObj gone;
    gone.stateFlags = kStateDeleted;
    EXPECT_EQ(ConvertTaskObj(gone, RulesForm::Import), QRVN_E_ITEMS_REFUSED);
}

TEST(OldItems, RecurrenceChangesDropExceptionsAndCopiesKeepTheirKind)
{
    CEventObj event;
    event.exceptions.push_back(std::make_unique<CEventInstance>());
    // SetRecurrence replaces this flag instead of adding to it: only kStateRecurring is left
    // afterwards.
    event.stateFlags = 0x800;
    event.SetRecurrence(0x100 | 0x1000, 2, 1, 0, 0, COleDateTime(2026, 1, 1, 0, 0, 0), COleDateTime(2026, 2, 1, 0, 0, 0));
    EXPECT_TRUE(event.exceptions.empty());
    EXPECT_EQ(event.stateFlags, kStateRecurring);
    EXPECT_EQ(event.recurrenceEnd, COleDateTime(0.0)) << "no end date without 0x2000000";
    event.exceptions.push_back(std::make_unique<CEventInstance>());
    event.stateFlags |= kStateSnoozed;
    // Takes the snooze away together with the recurrence, so no state flag remains.
    event.ClearRecurrence();
    EXPECT_TRUE(event.exceptions.empty());
    EXPECT_EQ(event.stateFlags, 0u);

    CEventObj copy;
    CTaskObj task;
    task.name = u"task";
    // CopyFrom returns 1 only when it copied. A task offered to an event, or a null pointer, gives
    // 0 and leaves the target's name empty.
    EXPECT_EQ(copy.CopyFrom(&task), 0);
    EXPECT_EQ(copy.CopyFrom(nullptr), 0);
    EXPECT_EQ(copy.name, CString());
    event.name = u"event";
    EXPECT_EQ(copy.CopyFrom(&event), 1);
    EXPECT_EQ(copy.name, CString(u"event"));
}

TEST(OldItems, ItemTypesResolveThroughTheList)
{
    CItemTypeMan types;
    CTypeObj meeting;
    meeting.SetName(u"Meeting");
    meeting.index = 4;
    types.types.push_back(meeting);
    CEventObj event;
    event.SetItemType(&types, u"Meeting");
    EXPECT_EQ(event.itemTypeImage, 4);
    // A name is cut to 63 characters before it is used, so the id is the checksum of the cut text
    // and not of the 70 characters given. The name is not in the list, hence the image -1.
    event.SetItemType(&types, CString(std::u16string(70, u'x').c_str()));
    EXPECT_EQ(event.itemTypeName.GetLength(), 63);
    EXPECT_EQ(event.itemTypeImage, -1);
    EXPECT_EQ(event.itemTypeId, TextCrc(CString(std::u16string(63, u'x').c_str())));
    auto exception = std::make_unique<CEventInstance>();
    exception->overrideFlags = 0x100;
    exception->itemTypeName = u"Meeting";
    event.exceptions.push_back(std::move(exception));
    // Resolving also reaches the exceptions. The event's own type is unknown by now, so the 4 can
    // only come from the exception's own name.
    event.ResolveItemType(&types);
    EXPECT_EQ(event.exceptions[0]->itemTypeImage, 4);
}

TEST(OldItems, TaskRemindersAreDueByModeSnoozeAndTime)
{
    CTaskObj task;
    task.stateFlags = kStateReminder;
    task.reminderTime = COleDateTime(2026, 5, 10, 9, 0, 0);
    const COleDateTime before(2026, 5, 10, 8, 0, 0), after(2026, 5, 10, 10, 0, 0);
    COleDateTime first, second;
    // Mode 0 reports the reminder once its time has passed. Modes 1 and 2 also report one still to
    // come and fill in its times, while mode 2 answers 1 for a passed one without filling them.
    // Mode 3 reports nothing here.
    const struct { int mode; COleDateTime instant; int result; bool filled; } cases[] = {
        {0, before, 0, false}, {0, after, 1, true}, {1, before, 1, true}, {2, after, 1, false}, {2, before, 1, true},
        {3, after, 0, false},
    };
    for (const auto& c : cases) {
        // A value no case produces, so that outputs left untouched can be told from filled ones.
        first = second = COleDateTime(1.0);
        EXPECT_EQ(task.GetDueReminder(c.mode, c.instant, &first, &second), c.result) << c.mode;
        EXPECT_EQ(second == task.reminderTime, c.filled) << c.mode;
        if (c.filled) {
            // The first output is the day of the reminder at midnight, the second the exact time.
            EXPECT_EQ(first, COleDateTime(2026, 5, 10, 0, 0, 0));
        }
    }
    task.stateFlags |= kStateSnoozed;
    // The snooze now decides instead of the reminder time: at 08:00 nothing is due, at 10:00 the
    // reminder is, and the time reported is 09:30.
    task.snoozedUntil = COleDateTime(2026, 5, 10, 9, 30, 0);
    task.snoozedInstance = COleDateTime(2026, 5, 10, 0, 0, 0);
    EXPECT_EQ(task.GetDueReminder(0, before, nullptr, &second), 0);
    EXPECT_EQ(task.GetDueReminder(0, after, nullptr, &second), 1);
    EXPECT_EQ(second, task.snoozedUntil);
    EXPECT_EQ(task.GetDueReminder(2, after, nullptr, nullptr), 0) << "a passed snooze of a single task";
    // Deletion outranks both the reminder and the snooze, whatever times they hold.
    task.stateFlags |= kStateDeleted;
    EXPECT_EQ(task.GetDueReminder(1, after, nullptr, nullptr), 0);
}
