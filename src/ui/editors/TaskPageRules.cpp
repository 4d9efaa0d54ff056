/*
 * Holds the task page's decisions as functions that work on the task and plain values, without
 * touching a window. TakeTaskSnapshot records the task when it is loaded; at a save,
 * TaskChangeWords and NeedsOccurrenceSplit compare the edited task with that record. Dates go
 * through DateIf and DatesDiffer on the way, so that an unset date and a tiny rounding error do
 * not look like edits.
 */
#include "ui/editors/TaskPageRules.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/paths/Profile.h"
#include "items/CTaskObj.h"

#include <cmath>

namespace taskpage {

namespace {

// Half a second as a fraction of a day, 0.5 / 86400, since a DATE counts in days.
constexpr double kHalfSecond = 5.787037037037037e-6;

// Two dates without a valid value count as equal, whatever number they hold; a valid one against
// an invalid one always differs.
bool DatesDiffer(const COleDateTime& a, const COleDateTime& b)
{
    const bool aValid = a.GetStatus() == COleDateTime::valid, bValid = b.GetStatus() == COleDateTime::valid;
    if (aValid != bValid)
        return true;
    return aValid && std::fabs(double(DATE(a)) - double(DATE(b))) >= kHalfSecond;
}

// A date the task holds while its flag is set; null otherwise.
COleDateTime DateIf(bool set, const COleDateTime& date)
{
    if (set)
        return date;
    // The null status, not the value, is what tells DatesDiffer that the date is unset.
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return none;
}

bool Regenerates(DWORD flags)
{
    return (flags & recur::kFormMask) == recur::kAfterCompletion;
}

} // namespace

int DaysUntilDue(const COleDateTime& due, const COleDateTime& today)
{
    const double span = double(DATE(GetDatePart(due))) - double(DATE(GetDatePart(today)));
    // The cast cuts towards zero, so the half second is added away from zero first: a span of
    // 2.9999999 gives 3 and -2.9999999 gives -3.
    return int(span + (span < 0 ? -kHalfSecond : kHalfSecond));
}

CString DueInfoText(int days)
{
    CString text;
    // The exact count stops after 14 days: -14 gives "Overdue by 14 days." and -15 only
    // "Overdue.". On the other side 15 matches no branch and the text stays empty.
    if (days < -14)
        text = u"Overdue.";
    else if (days <= -2)
        text.Format(u"Overdue by %d days.", -days);
    else if (days == -1)
        text = u"Due yesterday.";
    else if (days == 0)
        text = u"Due today.";
    else if (days == 1)
        text = u"Due tomorrow.";
    else if (days <= 14)
        text.Format(u"Due in %d days.", days);
    return text;
}

int PercentEntry(int percent)
{
    // 75 gives entry 3; 60, -25 and 125 all fall through to entry 1.
    if (percent >= 0 && percent <= 100 && percent % 25 == 0)
        return percent / 25;
    return 1;
}

COleDateTime DefaultReminderTime(DWORD stored)
{
    // A stored 0x9001E splits into hour 9 and minute 30.
    int hour = int(stored >> 16), minute = int(stored & 0xFFFF);
    if (hour > 23 || minute > 59) {
        hour = 12;
        minute = 0;
    }
    // 30 December 1899 is day zero of a DATE, so the value holds nothing but the time of day.
    return COleDateTime(1899, 12, 30, hour, minute, 0);
}

COleDateTime DefaultReminderTime()
{
    // Without a stored setting the default 0xC0000 applies: high word 12, low word 0, so noon.
    return DefaultReminderTime(DWORD(GetProfileInt(u"Common", u"TAT", 0xC0000)));
}

COleDateTime TaskReminderDate(const CTaskObj& task)
{
    const COleDateTime& set = task.GetReminderDate();
    // A valid status is not enough: a value of zero also counts as no reminder date and falls back
    // to the task's real reminder time.
    if (set.GetStatus() == COleDateTime::valid && double(DATE(set)) != 0.0)
        return set;
    return task.GetRealReminderTime();
}

TaskSnapshot TakeTaskSnapshot(const CTaskObj& task)
{
    TaskSnapshot snapshot;
    snapshot.folder = task.GetFolderUid();
    snapshot.primaryCategory = task.GetPrimaryCategoryUid();
    snapshot.categories.Copy(task.GetCategories());
    snapshot.state = task.GetStateFlags();
    snapshot.hasReminder = task.IsReminderOn() != FALSE;
    snapshot.start = DateIf(task.HasTaskStartDate(), task.GetTaskStartDate());
    snapshot.due = DateIf(task.HasDueDate(), task.GetDueDate());
    snapshot.completed = DateIf(task.IsCompleted(), task.GetCompletedDate());
    snapshot.reminder = DateIf(task.IsReminderOn() != FALSE, TaskReminderDate(task));
    snapshot.status = task.GetStatus();
    snapshot.priority = task.GetPriority();
    snapshot.percent = task.GetPercentComplete();
    snapshot.subject = task.GetStoredName();
    snapshot.access = task.GetAccess();
    snapshot.sharing = task.GetSharing();
    snapshot.owner = task.GetUserOwner();
    // For a task that does not recur the pattern numbers keep their zero defaults, and
    // TaskChangeWords relies on that.
    if (task.HasStateFlags(itemstate::kRecurring)) {
        snapshot.patternFlags = task.GetRecurrenceFlags();
        snapshot.interval = task.GetInterval();
        snapshot.patternDay = task.GetDayOfMonth();
        snapshot.count = task.GetOccurrenceCount();
        snapshot.patternStart = task.GetStartDate();
        snapshot.patternEnd = task.GetEndDate();
    }
    return snapshot;
}

ItemChangeWords TaskChangeWords(const CTaskObj& task, const TaskSnapshot& loaded, const TaskEditMarks& marks)
{
    // Uid 0 marks a task that is not stored yet, so the snapshot is not looked at.
    if (task.GetUid() == 0)
        return ItemChangeWords{0xFF0, 0xF7B};
    ItemChangeWords words;
    DWORD& first = words.fieldChanges;
    DWORD& second = words.partChanges;
    const COleDateTime due = DateIf(task.HasDueDate(), task.GetDueDate());
    const COleDateTime start = DateIf(task.HasTaskStartDate(), task.GetTaskStartDate());
    // A skipped occurrence marks the due date even when the dates compare equal, but marks the
    // start date only when the loaded task had one.
    if (marks.skipped || DatesDiffer(due, loaded.due))
        first |= 0x80;
    if (DatesDiffer(start, loaded.start) || (marks.skipped && loaded.start.GetStatus() == COleDateTime::valid))
        first |= 0x40;
    if (DatesDiffer(DateIf(task.IsCompleted(), task.GetCompletedDate()), loaded.completed))
        first |= 0x100;
    if (task.GetPriority() != loaded.priority)
        first |= 0x200;
    if (task.GetStatus() != loaded.status)
        first |= 0x400;
    if (task.GetPercentComplete() != loaded.percent)
        first |= 0x800;
    if (task.GetStoredName() != loaded.subject)
        first |= 0x10;
    if (task.GetFolderUid() != loaded.folder)
        second |= 0x100;
    if (task.GetPrimaryCategoryUid() != loaded.primaryCategory || !task.GetCategories().IsEqual(loaded.categories))
        second |= 0x10;
    const bool reminderOn = task.IsReminderOn() != FALSE;
    // Reminder times are compared only when the reminder was on at loading and still is. Switching
    // it on or off is a separate test, which the caller can turn off through remindersCounted.
    if ((reminderOn && loaded.hasReminder && DatesDiffer(TaskReminderDate(task), loaded.reminder)) ||
        (marks.remindersCounted && reminderOn != loaded.hasReminder))
        second |= 0x40;
    if (marks.notesModified)
        second |= 0x1;
    const bool recurring = task.HasStateFlags(itemstate::kRecurring);
    // A task that no longer recurs is read as zeros, like its snapshot would be, so dropping a
    // pattern with non-zero flags sets the bit. The pattern's dates are compared only while the
    // task recurs, as otherwise the snapshot's dates may never have been filled.
    if ((recurring ? task.GetRecurrenceFlags() : 0) != loaded.patternFlags ||
        (recurring ? task.GetInterval() : 0) != loaded.interval ||
        (recurring ? task.GetDayOfMonth() : 0) != loaded.patternDay ||
        (recurring ? task.GetOccurrenceCount() : 0) != loaded.count ||
        (recurring && (DatesDiffer(task.GetStartDate(), loaded.patternStart) ||
                       DatesDiffer(task.GetEndDate(), loaded.patternEnd))))
        second |= 0x2;
    // An edited pattern is marked even if its values came out the same; 0x4 is set for a stored
    // task by this mark alone.
    if (marks.recurrenceEdited)
        second |= 0x2 | 0x4;
    if ((task.GetStateFlags() & itemstate::kLocked) != (loaded.state & itemstate::kLocked))
        second |= 0x800;
    // Only a move to or from these values counts: access going from 0 to 1 sets nothing, from 1 to
    // 2 it does.
    if ((task.GetAccess() == 2) != (loaded.access == 2) || (task.GetSharing() == 3) != (loaded.sharing == 3))
        second |= 0x400;
    if (task.GetUserOwner() != loaded.owner)
        second |= 0x200;
    return words;
}

// The first test that applies decides, so the order matters: a completed task splits even if it
// regenerates after completion, and a regenerating one otherwise never does. What remains is
// judged by whether its dates still fit the pattern or the loaded task.
bool NeedsOccurrenceSplit(const CTaskObj& task, const TaskSnapshot& loaded, bool recurrenceEdited)
{
    if (task.IsCompleted())
        return true;
    if (Regenerates(task.GetRecurrenceFlags()))
        return false;
    const COleDateTime anchor = GetDatePart(task.GetStartOrDueDate());
    if (task.GetUid() == 0) {
        if (!task.HasDueDate())
            return false;
        // A new task splits when the day GetNextOccurrence returns for its own start or due day is
        // a different day.
        return DatesDiffer(GetDatePart(task.GetNextOccurrence(anchor)), anchor);
    }
    if (!task.HasDueDate())
        return true;
    const COleDateTime patternStart = GetDatePart(task.GetStartDate());
    if (recurrenceEdited && DatesDiffer(anchor, patternStart))
        return true;
    const bool hadStart = loaded.start.GetStatus() == COleDateTime::valid;
    // Gaining or losing a start date splits the task; after this test both sides agree, so the
    // last comparison has a start on each.
    if (task.HasTaskStartDate() != hadStart)
        return true;
    if (!task.HasTaskStartDate())
        return false;
    const COleDateTime start = GetDatePart(task.GetTaskStartDate());
    // An edited pattern is measured against its own first day, an unedited one against the start
    // that was loaded.
    return recurrenceEdited ? DatesDiffer(start, patternStart) : DatesDiffer(start, loaded.start);
}

} // namespace taskpage
