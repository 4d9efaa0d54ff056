// The task page's rules apart from its controls: the info bar's text by the days until the due date,
// the percent list's entry of a stored percent, the default reminder time, the change words of a save,
// and when a save of a recurring task splits it.
#include "ui/editors/TaskPageRules.h"

#include "core/dates/RecurrenceFlags.h"
#include "items/CTaskObj.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// The days are counted out only up to 14 on either side. At -15 the text is just "Overdue.", and
// at 15 it is empty. The days next to today have words of their own.
TEST(TaskPageRules, TheInfoBarTellsHowFarTheDueDateIs)
{
    const struct {
        int days;
        const char16_t* text;
    } cases[] = {{-15, u"Overdue."},          {-14, u"Overdue by 14 days."}, {-2, u"Overdue by 2 days."},
                 {-1, u"Due yesterday."},     {0, u"Due today."},             {1, u"Due tomorrow."},
                 {2, u"Due in 2 days."},      {14, u"Due in 14 days."},       {15, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(taskpage::DueInfoText(c.days), CString(c.text)) << c.days;
    // The due date comes first and the current time second. Only calendar days count: at 18:30 on
    // the 15th, a task due on the 1st is 14 days late, and at 23:59 a task due on the 16th still
    // has one day, though it is a minute away.
    EXPECT_EQ(taskpage::DaysUntilDue(Date(2030, 3, 1), Date(2030, 3, 15, 18, 30)), -14);
    EXPECT_EQ(taskpage::DaysUntilDue(Date(2030, 3, 16), Date(2030, 3, 15, 23, 59)), 1);
}

TEST(TaskPageRules, APercentBetweenTheEntriesShowsAs25)
{
    // Only the five exact values have entries, numbered 0 to 4. Everything else lands on entry 1,
    // whether it lies between two entries like 60 or beyond the range like 250.
    const std::pair<int, int> cases[] = {{0, 0}, {25, 1}, {50, 2}, {75, 3}, {100, 4}, {60, 1}, {1, 1}, {250, 1}};
    for (const auto& [percent, entry] : cases)
        EXPECT_EQ(taskpage::PercentEntry(percent), entry) << percent;
}

TEST(TaskPageRules, TheDefaultReminderTimeFallsBackToNoon)
{
    // The hour is in the high word and the minute in the low word: 0x8001E is hour 8 and minute
    // 30. 0xC003C has minute 60 and 0x180000 has hour 24, so both fall back to noon. A stored 0 is
    // valid and means midnight.
    const std::pair<DWORD, const char*> cases[] = {
        {0xC0000, "12:00"}, {0x8001E, "08:30"}, {0xC003C, "12:00"}, {0x180000, "12:00"}, {0, "00:00"}};
    for (const auto& [stored, text] : cases) {
        const COleDateTime time = taskpage::DefaultReminderTime(stored);
        char shown[8];
        std::snprintf(shown, sizeof(shown), "%02d:%02d", time.GetHour(), time.GetMinute());
        EXPECT_STREQ(shown, text) << std::hex << stored;
    }
}

TEST(TaskPageRules, ChangeWordsOfANewAStoredAndASkippedTask)
{
    CTaskObj task;
    task.SetDueDate(Date(2030, 3, 4));
    taskpage::TaskSnapshot loaded = taskpage::TakeTaskSnapshot(task);
    // The task has no uid yet, so it is reported as changed throughout, although it equals its
    // snapshot.
    ItemChangeWords words = taskpage::TaskChangeWords(task, loaded, {});
    EXPECT_EQ(words.fieldChanges, 0xFF0u);
    EXPECT_EQ(words.partChanges, 0xF7Bu);

    task.SetUid(7);
    loaded = taskpage::TakeTaskSnapshot(task);
    words = taskpage::TaskChangeWords(task, loaded, {});
    EXPECT_EQ(words.fieldChanges, 0u);
    EXPECT_EQ(words.partChanges, 0u);
    taskpage::TaskEditMarks skipped;
    skipped.skipped = true;
    // Nothing differs from the snapshot here; the skipped mark alone sets the bit.
    EXPECT_EQ(taskpage::TaskChangeWords(task, loaded, skipped).fieldChanges, 0x80u) << "after Skip the due date counts";

    task.SetName(u"Other");
    task.SetPriority(1);
    task.SetStatus(taskstatus::kInProgress);
    task.SetPercentComplete(25);
    task.SetRecurrence(recur::kDaily | recur::kIntervalForm, 2, 1, 4, 0, Date(2030, 3, 4), Date(2030, 3, 4));
    words = taskpage::TaskChangeWords(task, loaded, {});
    EXPECT_EQ(words.fieldChanges, 0x10u | 0x200 | 0x400 | 0x800);
    EXPECT_EQ(words.partChanges, 0x2u);
}

TEST(TaskPageRules, ASplitIsNeededForACompletedOrMovedRecurringTaskButNeverForARegeneratingOne)
{
    CTaskObj task;
    task.SetUid(5);
    task.SetDueDate(Date(2030, 3, 8));
    task.SetStartDate(Date(2030, 3, 4));
    task.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 2, 1, 4, 0, Date(2030, 3, 4),
                       Date(2030, 3, 4));
    const taskpage::TaskSnapshot loaded = taskpage::TakeTaskSnapshot(task);
    EXPECT_FALSE(taskpage::NeedsOccurrenceSplit(task, loaded, false)) << "unchanged";
    CTaskObj moved(task);
    moved.SetStartDate(Date(2030, 3, 5));
    EXPECT_TRUE(taskpage::NeedsOccurrenceSplit(moved, loaded, false)) << "a moved start";
    CTaskObj done(task);
    done.MarkCompleted(Date(2030, 3, 4));
    EXPECT_TRUE(taskpage::NeedsOccurrenceSplit(done, loaded, false));
    // Copied from the moved task, so its start differs from the snapshot as well. The recurrence
    // after completion alone turns the answer to no.
    CTaskObj regenerating(moved);
    regenerating.SetRecurrence(recur::kWeekly | recur::kAfterCompletion | recur::kMonday, 2, 1, 4, 0,
                               Date(2030, 3, 4), Date(2030, 3, 4));
    EXPECT_FALSE(taskpage::NeedsOccurrenceSplit(regenerating, loaded, false));
    CTaskObj fresh(task);
    // A uid of 0 makes it a new task. Its start on Wednesday, March 6 does not fit the Monday
    // pattern, whose next day is March 11, so a split is needed.
    fresh.SetUid(0);
    fresh.SetStartDate(Date(2030, 3, 6)); // a Wednesday: the first occurrence is the Monday after
    EXPECT_TRUE(taskpage::NeedsOccurrenceSplit(fresh, loaded, false));
}
