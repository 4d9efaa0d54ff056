// TaskPageRules: what the task page decides apart from its controls: the info bar's text by the days
// until the due date, the percent list's entry of a stored percent, the default reminder time of day,
// the change words of a save measured against the task as it was loaded, and whether a save of a
// recurring task must first split it at its current occurrence.
#pragma once

#include "items/CCategoryContainer.h"
#include "items/ItemFlags.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/LibraryExport.h"

class CTaskObj;

namespace taskpage {

// Whole days from today to the due date (both dates).
QRVN_UIEDITORS_EXPORT int DaysUntilDue(const COleDateTime& due, const COleDateTime& today);
// "Overdue.", "Overdue by 14 days.", "Due yesterday.", "Due today.", "Due tomorrow.", "Due in 14 days.";
// empty more than 14 days ahead.
QRVN_UIEDITORS_EXPORT CString DueInfoText(int days);
// The percent list's entry (0 "0%" .. 4 "100%"); a percent between the entries shows as "25%".
QRVN_UIEDITORS_EXPORT int PercentEntry(int percent);
// The stored default reminder time ("TAT": hour in the high word, minute in the low) as a time of
// day; an hour above 23 or a minute above 59 gives 12:00.
QRVN_UIEDITORS_EXPORT COleDateTime DefaultReminderTime(DWORD stored);
// The default reminder time in force.
QRVN_UIEDITORS_EXPORT COleDateTime DefaultReminderTime();

// When the task's reminder comes: a task read from the database holds it as its next reminder time,
// one the editor set holds it as its reminder date.
QRVN_UIEDITORS_EXPORT COleDateTime TaskReminderDate(const CTaskObj& task);

// The task as the page loaded it.
struct QRVN_UIEDITORS_EXPORT TaskSnapshot {
    int folder = 0;
    UINT primaryCategory = 0;
    CCategoryContainer categories;
    DWORD state = 0;
    bool hasReminder = false;
    COleDateTime start, due, completed, reminder;
    int status = 0, priority = 0, percent = 0;
    CString subject;
    BYTE access = 0, sharing = 0;
    CString owner;
    DWORD patternFlags = 0;
    int interval = 0, patternDay = 0, count = 0;
    COleDateTime patternStart, patternEnd;
};
QRVN_UIEDITORS_EXPORT TaskSnapshot TakeTaskSnapshot(const CTaskObj& task);

// What the page adds to the comparison.
struct TaskEditMarks {
    bool skipped = false;           // Skip Occurrence ran
    bool recurrenceEdited = false;  // the recurrence dialog changed the pattern of a stored task
    bool notesModified = false;
    bool remindersCounted = true;   // reminder switched on or off counts
};
// The change words of a save of the task: a new task's are every field and part.
QRVN_UIEDITORS_EXPORT ItemChangeWords TaskChangeWords(const CTaskObj& task, const TaskSnapshot& loaded,
                                                      const TaskEditMarks& marks);

// Whether a save of the recurring task first completes or splits its occurrence.
QRVN_UIEDITORS_EXPORT bool NeedsOccurrenceSplit(const CTaskObj& task, const TaskSnapshot& loaded, bool recurrenceEdited);

} // namespace taskpage
