/*
 * Exercises the dates, completion, reminders and recurrence of tasks, and how tasks are made from
 * other items or updated from a change. The central path is CompleteOccurrence: it puts the
 * finished occurrence into a second task object and moves the recurring one on to the next due
 * date. Its result tells a split from a task that does not move and from a pattern that yields no
 * next date. Other tests look at the parts of that path alone, such as GetNextDueDate and
 * MoveToNextOccurrence. Dates are compared as text, so a leftover time of day shows up as a
 * failure.
 */
#include "items/CTaskObj.h"

#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// The calendar options for one test.
class ScopedTaskOptions {
public:
    ScopedTaskOptions(bool overdueOnToday, bool completedOnCompletionDate = false, bool startToDue = true)
        : m_options([&](CCoreOptions& options) {
              options.overdueTasksOnToday = overdueOnToday;
              options.completedTasksOnCompletionDate = completedOnCompletionDate;
              options.tasksFromStartToDue = startToDue;
          })
    {
    }

private:
    ScopedCoreOptions m_options;
};

// Sets a pattern on a task with the arguments in a handier order. The day of the month is taken
// from the start, so a monthly pattern starting on 31 January carries day 31. The interval is
// passed on unchecked, which lets tests set 0 to get a pattern without a step.
void SetPattern(CTaskObj& task, DWORD flags, int interval, const COleDateTime& start, WORD count = 0,
                const COleDateTime& end = COleDateTime(), BYTE weekStart = 2)
{
    task.SetRecurrence(flags, weekStart, WORD(interval), BYTE(start.GetDay()), count, start, end);
}

} // namespace

TEST(CTaskObj, NewTaskHasNoDates)
{
    CTaskObj task(3);
    EXPECT_EQ(task.GetKind(), 6);
    EXPECT_EQ(task.GetUid(), 3);
    EXPECT_FALSE(task.HasDueDate());
    EXPECT_EQ(task.GetDueDate().GetStatus(), COleDateTime::null);
    EXPECT_EQ(task.GetStartOrDueDate().GetStatus(), COleDateTime::null);
    // 3 is the middle of the range 1 to 5 and has the text "Normal".
    EXPECT_EQ(task.GetPriority(), 3);
    EXPECT_EQ(task.AsTask(), &task);
    CByteStream stream;
    task.WriteToStream(stream, 105);
    EXPECT_EQ(stream.GetWrittenLength(), 0u);
}

TEST(CTaskObj, StartDateNeedsADueDateNotBeforeIt)
{
    CTaskObj task;
    // Refused because there is no due date yet, and the start stays unset.
    EXPECT_FALSE(task.SetStartDate(Date(2025, 5, 8)));
    EXPECT_FALSE(task.HasTaskStartDate());

    task.SetDueDate(Date(2025, 5, 10, 17, 30));
    // The time is cut off: 17:30 becomes midnight.
    EXPECT_EQ(Text(task.GetDueDate()), "2025-05-10 00:00:00");
    // Without a start date the due date stands in for it.
    EXPECT_EQ(Text(task.GetStartOrDueDate()), "2025-05-10 00:00:00");
    EXPECT_FALSE(task.SetStartDate(Date(2025, 5, 11)));
    EXPECT_FALSE(task.HasTaskStartDate());
    // Accepted although 23:00 lies after the due date's midnight, since only the day counts.
    EXPECT_TRUE(task.SetStartDate(Date(2025, 5, 10, 23)));
    EXPECT_EQ(Text(task.GetTaskStartDate()), "2025-05-10 00:00:00");
    EXPECT_TRUE(task.SetStartDate(Date(2025, 5, 8)));
    EXPECT_EQ(Text(task.GetStartOrDueDate()), "2025-05-08 00:00:00");

    task.ClearStartDate();
    EXPECT_EQ(Text(task.GetStartOrDueDate()), "2025-05-10 00:00:00");
    task.SetStartDate(Date(2025, 5, 8));
    task.ClearDates();
    EXPECT_FALSE(task.HasDueDate());
    EXPECT_FALSE(task.HasTaskStartDate());
}

TEST(CTaskObj, CompletionSwitchesTheReminderOff)
{
    CTaskObj task;
    CReminderSpanArray spans;
    spans.Add(Minutes(10));
    task.SetReminder(TRUE, &spans);
    // Gives the reminder state real values, so the zeros expected after completion must come from
    // MarkCompleted.
    task.SetReminderState(Date(2025, 5, 9, 8), Date(2025, 5, 9), Minutes(5), Date(2025, 5, 9, 7), TRUE);
    task.SetDontShowIfOver(TRUE);

    task.MarkCompleted(Date(2025, 5, 10, 15));
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetStatus(), taskstatus::kCompleted);
    EXPECT_EQ(task.GetPercentComplete(), 100);
    EXPECT_EQ(Text(task.GetCompletedDate()), "2025-05-10 00:00:00");
    EXPECT_EQ(task.GetReminderFlags(), 0u);
    // Cleared reminder times are the date value 0.0, while a cleared completion date has the null
    // status. Code that tests for "not set" has to use the matching check.
    EXPECT_EQ(task.GetRealReminderTime().m_dt, 0.0);
    EXPECT_EQ(task.GetLatestReminderTime().m_dt, 0.0);
    EXPECT_EQ(task.GetReminderSpans().GetSize(), 1); // the spans stay for the next time

    task.ClearCompleted();
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(task.GetStatus(), taskstatus::kNotStarted);
    EXPECT_EQ(task.GetPercentComplete(), 0);
    EXPECT_EQ(task.GetCompletedDate().GetStatus(), COleDateTime::null);
}

TEST(CTaskObj, StatusAndPriorityTexts)
{
    const char16_t* statuses[] = {u"Not Started", u"In Progress", u"Completed", u"Awaiting", u"Postponed"};
    // The array index is the status value, so the order of the texts must follow the status
    // numbers.
    for (int status = 0; status < 5; ++status)
        EXPECT_EQ(GetTaskStatusText(status), CString(statuses[status]));
    EXPECT_EQ(GetTaskStatusText(5), CString());
    EXPECT_EQ(GetTaskStatusText(-1), CString());

    // The image index runs against the priority: it is 5 minus the priority, so 1 gives 4 and 5
    // gives 0. Outside 1 to 5 the text is empty and the image is -1.
    const struct { int priority; const char16_t* text; int image; } cases[] = {
        {1, u"Urgent", 4}, {2, u"High", 3}, {3, u"Normal", 2}, {4, u"Low", 1}, {5, u"Lowest", 0},
        {0, u"", -1}, {6, u"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPriorityText(c.priority), CString(c.text)) << c.priority;
        EXPECT_EQ(GetTaskPriorityImage(c.priority), c.image) << c.priority;
    }
}

TEST(CTaskObj, RecurrenceFlagsFollowThePattern)
{
    CTaskObj task;
    // Set first, so the check below shows that setting a pattern clears it.
    task.SetStateFlags(itemstate::kTaskRecurrenceException);
    SetPattern(task, recur::kDaily | recur::kIntervalForm, 1, Date(2025, 5, 1));
    EXPECT_TRUE(task.IsRecurring());
    EXPECT_FALSE(task.HasStateFlags(itemstate::kTaskRecurrenceException));
    EXPECT_FALSE(task.GetRecurrenceText().IsEmpty());
    EXPECT_EQ(task.GetRecurrenceText().Right(1), CString(u"."));

    task.SetReminderOn(TRUE);
    // Set once more, because SetRecurrence has just cleared it and ClearRecurrence has to clear it
    // by itself.
    task.SetStateFlags(itemstate::kTaskRecurrenceException);
    EXPECT_EQ(task.ClearRecurrence(), S_OK);
    EXPECT_FALSE(task.IsRecurring());
    EXPECT_FALSE(task.HasStateFlags(itemstate::kTaskRecurrenceException));
    EXPECT_FALSE(task.IsSnoozed());
    EXPECT_EQ(task.GetRecurrenceText(), CString());
}

TEST(CTaskObj, CompletingARecurringTaskSplitsOffTheCompletedOne)
{
    CTaskObj task(21);
    task.SetGuid(u"{task}");
    task.SetName(u"Water plants");
    task.SetDueDate(Date(2025, 5, 10));
    // Every second day from 10 May, so the next due date is 12 May.
    SetPattern(task, recur::kDaily | recur::kIntervalForm, 2, Date(2025, 5, 10));
    task.SetReminderState(Date(2025, 5, 10, 8), Date(2025, 5, 10), Minutes(5), COleDateTime(0.0), TRUE);
    CAttachmentInfo attachment;
    attachment.m_uid = 5;
    task.GetAttachments().Add(attachment);

    CTaskObj completed;
    ASSERT_EQ(task.CompleteOccurrence(completed, Date(2025, 5, 10), Date(2025, 5, 12)), taskcompletion::kSplit);
    // The completed occurrence keeps the uid and GUID. The open task gives them up and goes on as
    // a new item with uid 0, so code that holds uid 21 finds the finished task after the split.
    EXPECT_EQ(completed.GetUid(), 21);
    EXPECT_EQ(completed.GetGuid(), CString(u"{task}"));
    EXPECT_EQ(Text(completed.GetDueDate()), "2025-05-10 00:00:00");
    // This flag marks the completed task as a one-off.
    EXPECT_TRUE(completed.HasStateFlags(itemstate::kTaskRecurrenceException));
    EXPECT_FALSE(completed.IsSnoozed());

    EXPECT_EQ(task.GetUid(), 0);
    EXPECT_EQ(task.GetGuid(), CString());
    EXPECT_EQ(Text(task.GetDueDate()), "2025-05-12 00:00:00");
    EXPECT_FALSE(task.IsSnoozed());
    EXPECT_EQ(task.GetRealReminderTime().m_dt, 0.0);
    // As the open task is now a new item, its attachment is marked as a duplicate and no longer
    // counts as its own stored one.
    EXPECT_EQ(task.GetAttachments().GetAt(0).m_state, attachstate::kDuplicate);

    // The one-off moves no more.
    CTaskObj again;
    EXPECT_EQ(completed.CompleteOccurrence(again, Date(2025, 5, 10), Date(2025, 5, 12)), taskcompletion::kNotSplit);
    CTaskObj single;
    single.SetDueDate(Date(2025, 5, 10));
    // A task without a pattern gives the same result as a one-off: there is nothing to split.
    EXPECT_EQ(single.CompleteOccurrence(again, Date(2025, 5, 10), Date(2025, 5, 12)), taskcompletion::kNotSplit);
}

TEST(CTaskObj, ATaskMarkedCompletedBeforeTheSplitMovesOnOpen)
{
    CTaskObj task(21);
    task.SetDueDate(Date(2025, 5, 10));
    SetPattern(task, recur::kDaily | recur::kIntervalForm, 2, Date(2025, 5, 10));
    // Here the completed state is set before the split. The split has to leave it on the copy and
    // take it off the task that moves on.
    task.MarkCompleted(Date(2025, 5, 12));

    CTaskObj completed;
    ASSERT_EQ(task.CompleteOccurrence(completed, Date(2025, 5, 10), Date(2025, 5, 12)), taskcompletion::kSplit);
    EXPECT_EQ(completed.GetUid(), 21);
    EXPECT_TRUE(completed.IsCompleted());
    EXPECT_EQ(Text(completed.GetCompletedDate()), "2025-05-12 00:00:00");

    EXPECT_EQ(task.GetUid(), 0);
    EXPECT_EQ(Text(task.GetDueDate()), "2025-05-12 00:00:00");
    // Without this reset the next occurrence would start out as already done.
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(task.GetStatus(), taskstatus::kNotStarted);
    EXPECT_EQ(task.GetPercentComplete(), 0);
}

TEST(CTaskObj, NextDueDateByKindAndForm)
{
    // In the interval form the next date is counted from the due date: 10 May plus 2 days is 12
    // May. In the after-completion form it is counted from the completion date, even when the task
    // was finished early: completed on 20 May with 3 days gives 23 May, whether it was due on 1
    // May or 30 June. The second daily form skips the weekend, from Friday 9 May to Monday 12 May.
    const struct {
        // Months and years are cut to the last day that exists: one month after 31 January 2025 is
        // 28 February, and one year after 29 February 2024 is 28 February 2025.
        DWORD flags;
        // With an interval of 0 no next date can be found, and GetNextDueDate returns false.
        int interval;
        COleDateTime due, completed;
        const char* next; // null: none
    } cases[] = {
        {recur::kDaily | recur::kIntervalForm, 2, Date(2025, 5, 10), Date(2025, 5, 12), "2025-05-12 00:00:00"},
        {recur::kDaily | recur::kSecondForm, 1, Date(2025, 5, 9), Date(2025, 5, 9), "2025-05-12 00:00:00"},
        {recur::kDaily | recur::kAfterCompletion, 3, Date(2025, 5, 1), Date(2025, 5, 20), "2025-05-23 00:00:00"},
        {recur::kDaily | recur::kAfterCompletion, 3, Date(2025, 6, 30), Date(2025, 5, 20), "2025-05-23 00:00:00"},
        {recur::kWeekly | recur::kAfterCompletion, 2, Date(2025, 5, 1), Date(2025, 5, 20), "2025-06-03 00:00:00"},
        {recur::kMonthly | recur::kAfterCompletion, 1, Date(2025, 1, 5), Date(2025, 1, 31), "2025-02-28 00:00:00"},
        {recur::kYearly | recur::kAfterCompletion, 1, Date(2024, 1, 5), Date(2024, 2, 29), "2025-02-28 00:00:00"},
        {recur::kMonthly | recur::kIntervalForm, 1, Date(2025, 1, 31), Date(2025, 2, 3), "2025-02-28 00:00:00"},
        {recur::kDaily | recur::kIntervalForm, 0, Date(2025, 5, 10), Date(2025, 5, 12), nullptr}, // no step
        {recur::kMonthly | recur::kIntervalForm, 0, Date(2025, 5, 10), Date(2025, 5, 12), nullptr},
    };
    int row = 0;
    for (const auto& c : cases) {
        CTaskObj task;
        task.SetDueDate(c.due);
        // The pattern starts on the due date, so the due date is itself an occurrence and supplies
        // the day of the month.
        SetPattern(task, c.flags, c.interval, c.due);
        COleDateTime next;
        const bool found = task.GetNextDueDate(c.due, c.completed, next);
        EXPECT_EQ(found, c.next != nullptr) << row;
        // Both conditions are needed: a mismatch has already been reported above, and c.next must
        // not be null when it is compared.
        if (found && c.next) {
            EXPECT_EQ(Text(next), c.next) << row;
        }
        ++row;
    }
}

TEST(CTaskObj, AWeeklyTaskKeepsTheDistanceFromStartToDue)
{
    CTaskObj task;
    task.SetDueDate(Date(2025, 5, 9));        // Friday
    ASSERT_TRUE(task.SetStartDate(Date(2025, 5, 5))); // Monday
    SetPattern(task, recur::kWeekly | recur::kIntervalForm | recur::kFriday, 1, Date(2025, 5, 9));
    CReminderSpanArray spans;
    task.SetReminder(TRUE, &spans);
    task.SetReminderDate(TRUE, Date(2025, 5, 8, 9));
    // Progress made on this occurrence, to show that the next one starts from nothing.
    task.SetStatus(taskstatus::kInProgress);
    task.SetPercentComplete(40);

    CTaskObj completed;
    ASSERT_EQ(task.CompleteOccurrence(completed, Date(2025, 5, 9), Date(2025, 5, 9)), taskcompletion::kSplit);
    // The Friday of the pattern is applied to the start date, which lands on 16 May. The due date
    // follows at the old distance: 5 to 9 May was four days, so it becomes 20 May, a Tuesday.
    EXPECT_EQ(Text(task.GetTaskStartDate()), "2025-05-16 00:00:00");
    EXPECT_EQ(Text(task.GetDueDate()), "2025-05-20 00:00:00");
    // The reminder moves as far as the due date, 11 days from 8 to 19 May, and keeps its time of
    // 9:00. It is again one day before the due date.
    EXPECT_EQ(Text(task.GetReminderDate()), "2025-05-19 09:00:00");
    EXPECT_EQ(task.GetStatus(), taskstatus::kNotStarted);
    EXPECT_EQ(task.GetPercentComplete(), 0);
}

TEST(CTaskObj, AnAfterCompletionCountRunsDown)
{
    CTaskObj task;
    task.SetDueDate(Date(2025, 5, 1));
    // Two occurrences are left. The end date of 31 December is far off, so it is the count that
    // ends the series.
    SetPattern(task, recur::kDaily | recur::kAfterCompletion | recur::kHasEnd | recur::kEndsAfterCount, 3,
               Date(2025, 5, 1), 2, Date(2025, 12, 31));
    CTaskObj completed;
    ASSERT_EQ(task.CompleteOccurrence(completed, Date(2025, 5, 1), Date(2025, 5, 20)), taskcompletion::kSplit);
    // In the after-completion form the remaining count is stored in the task and goes down by one
    // with each split, here from 2 to 1.
    EXPECT_EQ(task.GetOccurrenceCount(), 1);
    EXPECT_EQ(Text(task.GetDueDate()), "2025-05-23 00:00:00");

    CTaskObj last;
    // With a count of 1 this was the last occurrence, so nothing is split off. The task itself
    // becomes the one-off: it gets the exception flag, loses its end settings and keeps its due
    // date.
    ASSERT_EQ(task.CompleteOccurrence(last, Date(2025, 5, 23), Date(2025, 5, 23)), taskcompletion::kNotSplit);
    EXPECT_TRUE(task.HasStateFlags(itemstate::kTaskRecurrenceException));
    EXPECT_FALSE(task.HasEnd());
    EXPECT_FALSE(task.EndsAfterCount());
    EXPECT_EQ(Text(task.GetDueDate()), "2025-05-23 00:00:00");
}

TEST(CTaskObj, ASeriesThatEndedStopsMoving)
{
    CTaskObj task;
    task.SetDueDate(Date(2025, 5, 10));
    // The next date would be 17 May, past the end on 15 May, so the task stays where it is and is
    // marked as a one-off.
    SetPattern(task, recur::kDaily | recur::kIntervalForm | recur::kHasEnd, 7, Date(2025, 5, 10), 0, Date(2025, 5, 15));
    CTaskObj completed;
    EXPECT_EQ(task.CompleteOccurrence(completed, Date(2025, 5, 10), Date(2025, 5, 10)), taskcompletion::kNotSplit);
    EXPECT_TRUE(task.HasStateFlags(itemstate::kTaskRecurrenceException));
    EXPECT_EQ(Text(task.GetDueDate()), "2025-05-10 00:00:00");

    CTaskObj stuck;
    stuck.SetDueDate(Date(2025, 5, 10));
    SetPattern(stuck, recur::kDaily | recur::kIntervalForm, 0, Date(2025, 5, 10));
    // A pattern without a step gives kFailed instead of kNotSplit, so a caller can tell "no next
    // date can be worked out" from "the series is over".
    EXPECT_EQ(stuck.CompleteOccurrence(completed, Date(2025, 5, 10), Date(2025, 5, 10)), taskcompletion::kFailed);
}

TEST(CTaskObj, MoveToNextOccurrenceRefusesTasksThatDoNotMove)
{
    // The same task goes through the refusals one after another: no pattern, no due date, already
    // completed. Each step removes the previous obstacle, so the order of the calls matters.
    CTaskObj task;
    EXPECT_FALSE(task.MoveToNextOccurrence(Date(2025, 5, 12)));
    SetPattern(task, recur::kDaily | recur::kIntervalForm, 1, Date(2025, 5, 10));
    EXPECT_FALSE(task.MoveToNextOccurrence(Date(2025, 5, 12))); // no due date
    task.SetDueDate(Date(2025, 5, 10));
    task.MarkCompleted(Date(2025, 5, 10));
    EXPECT_FALSE(task.MoveToNextOccurrence(Date(2025, 5, 12)));
    task.ClearCompleted();
    EXPECT_TRUE(task.MoveToNextOccurrence(Date(2025, 5, 12)));
    // The date passed in becomes the due date as it is. The daily pattern alone would have led
    // from the 10th to the 11th.
    EXPECT_EQ(Text(task.GetDueDate()), "2025-05-12 00:00:00");
    EXPECT_EQ(task.GetReminderDate().m_dt, 0.0);
}

TEST(CTaskObj, EventBecomesATaskOverItsDays)
{
    // Fixes the computer's zone to match the events' zone, so the expected days do not depend on
    // where the test runs.
    ScopedZone computer("Etc/UTC");
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj allDay;
    allDay.SetName(u"Conference");
    SetAllDay(allDay, Date(2025, 5, 8), Date(2025, 5, 11), zone);
    CTaskObj fromAllDay;
    ASSERT_TRUE(fromAllDay.ConvertFrom(allDay, COleDateTime(), FALSE));
    EXPECT_EQ(Text(fromAllDay.GetTaskStartDate()), "2025-05-08 00:00:00");
    EXPECT_EQ(Text(fromAllDay.GetDueDate()), "2025-05-10 00:00:00"); // the last day, not the midnight after
    EXPECT_EQ(fromAllDay.GetStoredName(), CString(u"Conference"));

    CEventObj series;
    series.SetName(u"Review");
    SetTimed(series, Date(2025, 5, 5, 9), Date(2025, 5, 5, 10), zone);
    SetDaily(series, Date(2025, 5, 5, 9));
    // The series has no exception yet, and TRUE has one made for 7 May. It is changed in place
    // through the returned pointer and belongs to the series.
    CEventInstance* moved = series.GetException(Date(2025, 5, 7, 9), TRUE);
    // Moves the occurrence to another day and across midnight, so start and due date must differ:
    // 9 and 10 May.
    moved->SetStartEnd(FALSE, Date(2025, 5, 9, 23), Date(2025, 5, 10, 1));
    moved->SetName(TRUE, u"Late review");
    CAttachmentInfo attachment;
    attachment.m_state = attachstate::kNew;
    attachment.m_occurrenceFlags = 1; // the occurrence's own, as its attachment list makes it
    moved->GetAttachments().Add(attachment);

    CTaskObj fromMoved;
    // The occurrence is named by its original date, 7 May, not by the day it was moved to.
    ASSERT_TRUE(fromMoved.ConvertFrom(series, Date(2025, 5, 7, 9), FALSE));
    EXPECT_EQ(Text(fromMoved.GetTaskStartDate()), "2025-05-09 00:00:00");
    EXPECT_EQ(Text(fromMoved.GetDueDate()), "2025-05-10 00:00:00");
    EXPECT_EQ(fromMoved.GetStoredName(), CString(u"Late review"));
    EXPECT_EQ(fromMoved.GetAttachmentCount(), 1);
    EXPECT_TRUE(fromMoved.HasStateFlags(itemstate::kHasAttachments));

    CTaskObj fromPlain;
    // 12 May has no exception, so the name comes from the series and the date from the pattern.
    ASSERT_TRUE(fromPlain.ConvertFrom(series, Date(2025, 5, 12, 9), FALSE));
    EXPECT_EQ(Text(fromPlain.GetDueDate()), "2025-05-12 00:00:00");
    EXPECT_EQ(fromPlain.GetStoredName(), CString(u"Review"));
}

TEST(CTaskObj, TaskCopiedAsANewTask)
{
    CTaskObj task(8);
    task.SetGuid(u"{g}");
    task.SetDueDate(Date(2025, 5, 10));
    task.SetRealReminderTime(Date(2025, 5, 10, 8));
    CAttachmentInfo attachment;
    attachment.m_uid = 3;
    task.GetAttachments().Add(attachment);
    CTaskObj copy;
    ASSERT_TRUE(copy.ConvertFrom(task, COleDateTime(), FALSE));
    EXPECT_EQ(copy.GetUid(), 0);
    EXPECT_EQ(copy.GetGuid(), CString());
    EXPECT_EQ(Text(copy.GetDueDate()), "2025-05-10 00:00:00");
    // The last reminder time belongs to the source and is not taken over.
    EXPECT_EQ(copy.GetRealReminderTime().m_dt, 0.0);
    EXPECT_EQ(copy.GetAttachments().GetAt(0).m_state, attachstate::kDuplicate);
}

TEST(CTaskObj, ApplyUpdateTakesTheEditedDates)
{
    CTaskObj mine;
    mine.SetName(u"Old");
    mine.SetDueDate(Date(2025, 5, 10));
    CTaskObj changed;
    changed.CopyFrom(mine);
    changed.SetName(u"New");
    // The due date has to be set first: against the copied due date of 10 May, a start on 18 May
    // would be refused.
    changed.SetDueDate(Date(2025, 5, 20));
    changed.SetStartDate(Date(2025, 5, 18));
    changed.SetLoadFlags(itemload::kCarriesChange);

    // For a task, kFieldEnd selects the due date and kFieldStart the start date.
    CItemChangeRecord change{4, changemask::kFieldName | changemask::kFieldEnd | changemask::kFieldStart, 0, &changed};
    EXPECT_TRUE(mine.ApplyUpdate(change));
    EXPECT_EQ(mine.GetFolderUid(), 4);
    EXPECT_EQ(mine.GetStoredName(), CString(u"New"));
    EXPECT_EQ(Text(mine.GetDueDate()), "2025-05-20 00:00:00");
    EXPECT_EQ(Text(mine.GetTaskStartDate()), "2025-05-18 00:00:00");

    // Completion comes over as a whole state; a task deleted on completion keeps its folder.
    changed.MarkCompleted(Date(2025, 5, 19));
    mine.SetStateFlags(itemstate::kTaskDeleteCompleted);
    CItemChangeRecord state{9, changemask::kFieldState, 0, &changed};
    // The mask names only the state, and the completed flag, percentage and date belong to it.
    EXPECT_TRUE(mine.ApplyUpdate(state));
    EXPECT_TRUE(mine.IsCompleted());
    EXPECT_EQ(mine.GetPercentComplete(), 100);
    EXPECT_EQ(mine.GetFolderUid(), 4);

    CTaskObj notCarrying;
    CItemChangeRecord none{1, changemask::kFieldName, 0, &notCarrying};
    // Unlike a note, a task returns FALSE when the copy carries no change.
    EXPECT_FALSE(mine.ApplyUpdate(none));
}
