// CTaskObj: the task (kind 6). Beside the item base it has a due date, a start date and a completion
// date (dates only, each valid while its state flag is set), priority, status, percent complete, the
// user who completed it, a location, a recurrence pattern and a reminder.
//
// A recurring task is one object whose due date moves forward when it is completed: completing it
// splits off a completed one-off (which keeps the task's identity) and moves the series, stored as a
// new item, to its next due date (CompleteOccurrence). A one-off split from a series, or a series
// that ran out, carries itemstate::kTaskRecurrenceException and no longer moves.
#pragma once

#include "items/CBaseAlarmImpl.h"
#include "items/CBaseObj.h"
#include "items/CBaseRecurrenceImpl.h"
#include "items/CEventInstance.h"
#include "items/ItemDates.h"
#include "items/LibraryExport.h"

// Status values of tasks.
namespace taskstatus {
constexpr BYTE kNotStarted = 0;
constexpr BYTE kInProgress = 1;
constexpr BYTE kCompleted = 2;
constexpr BYTE kAwaiting = 3;
constexpr BYTE kPostponed = 4;
} // namespace taskstatus

// Results of CTaskObj::CompleteOccurrence.
namespace taskcompletion {
constexpr int kFailed = 0;
constexpr int kNotSplit = 1; // nothing to split: a single task, or the series ended
constexpr int kSplit = 2;
} // namespace taskcompletion

// "Not Started", "In Progress", "Completed", "Awaiting", "Postponed"; empty for other values.
QRVN_ITEMS_EXPORT CString GetTaskStatusText(int status);
// "Urgent", "High", "Normal", "Low", "Lowest" for 1..5; empty for other values.
QRVN_ITEMS_EXPORT CString GetPriorityText(int priority);
// The image of a priority in list rows: 1..5 give 4..0, anything else -1 (no image).
QRVN_ITEMS_EXPORT int GetTaskPriorityImage(int priority);

class QRVN_ITEMS_EXPORT CTaskObj : public CBaseObj, public CBaseRecurrenceImpl, public CBaseAlarmImpl {
public:
    // Priority 3, status 0, percent 0, null dates, empty texts, no pattern, no reminder.
    CTaskObj();
    explicit CTaskObj(int uid);
    CTaskObj(const CTaskObj& other);
    CTaskObj& operator=(const CTaskObj&) = delete; // use Copy
    ~CTaskObj() override;

    // ---- Virtual operations of the item ----

    // Takes over what the change says was edited in the changed copy; 0 without a change to take.
    BOOL ApplyUpdate(const CItemChangeRecord& change) override;
    CTaskObj* AsTask() override { return this; }
    BOOL IsReminderSet() const override { return IsReminderOn(); }
    BOOL IsRecurring() const override;
    CBaseRecurrenceImpl* GetRecurrence() override { return this; }
    CBaseAlarmImpl* GetAlarm() override { return this; }
    CBaseObj* Clone() const override;
    BOOL CopyFrom(const CBaseObj& item) override;
    // From an event (one occurrence when an instance date is given), a contact, a note, or a new copy
    // of a task.
    BOOL ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries) override;

    // ---- Recurrence part ----

    // Marks the task recurring (and moving again) and stores the pattern.
    void SetRecurrence(DWORD flags, BYTE firstDayOfWeek, WORD interval, BYTE dayOfMonth, WORD occurrenceCount,
                       const COleDateTime& start, const COleDateTime& end) override;
    // Not recurring, not a recurrence exception, not snoozed, no pattern (the end stays). 0.
    HRESULT ClearRecurrence() override;
    // The pattern in words with its start and a full stop; empty for a task that does not recur.
    CString GetRecurrenceText() const;

    // Completes the due occurrence of a recurring task. `due` is the first occurrence on or after the
    // due date, `completed` today. A series that goes on splits (kSplit): `copy` becomes this task as
    // the completed one-off (same uid and GUID) and this task, as a new item, moves to its next due
    // date. kNotSplit: nothing to split (not recurring, or the series ended here). kFailed: no next
    // date. The caller marks the copy completed and saves both.
    int CompleteOccurrence(CTaskObj& copy, const COleDateTime& due, const COleDateTime& completed);
    // The due date after completing the occurrence `due` on `completed`; false when the task does not
    // move (not recurring, no due date, a recurrence exception) or the pattern gives no later date.
    bool GetNextDueDate(const COleDateTime& due, const COleDateTime& completed, COleDateTime& next) const;
    // Moves the series to the occurrence: due (and start, keeping their distance) dates, the
    // reminder keeping its distance to the due date, status and percent 0, a count one lower in the
    // after-completion form. False when the task does not move or is completed.
    bool MoveToNextOccurrence(const COleDateTime& occurrence);

    // ---- Data ----

    // Every part: base, pattern, reminder, dates and values.
    void Copy(const CTaskObj& other);

    bool HasDueDate() const { return HasStateFlags(itemstate::kTaskDueDate); }
    const COleDateTime& GetDueDate() const { return m_values.dueDate; }
    // Stores the date part and marks the due date set.
    void SetDueDate(const COleDateTime& date);
    // No due date and no start date.
    void ClearDates();
    bool HasTaskStartDate() const { return HasStateFlags(itemstate::kTaskStartDate); }
    const COleDateTime& GetTaskStartDate() const { return m_values.startDate; }
    // Accepted (true) only with a due date set and a date part not after it; otherwise the start
    // date is unset (false).
    bool SetStartDate(const COleDateTime& date);
    void ClearStartDate();
    // The start date when set, else the due date when set, else a null date.
    COleDateTime GetStartOrDueDate() const;

    bool IsCompleted() const { return HasStateFlags(itemstate::kTaskCompleted); }
    const COleDateTime& GetCompletedDate() const { return m_values.completedDate; }
    // Stores the date part only (the completed state is MarkCompleted's).
    void SetCompletedDate(const COleDateTime& date);
    // Completed on the date: status 2, 100 percent, the reminder switched off and cleared.
    void MarkCompleted(const COleDateTime& date);
    // Open again: no completion date, status and percent 0.
    void ClearCompleted();

    BYTE GetPriority() const { return m_values.priority; }
    void SetPriority(int priority) { m_values.priority = ClampPriority(priority); } // 1..5, else 3
    BYTE GetStatus() const { return m_values.status; }
    void SetStatus(BYTE status) { m_values.status = status; }
    BYTE GetPercentComplete() const { return m_values.percentComplete; }
    void SetPercentComplete(BYTE percent) { m_values.percentComplete = percent; }
    const CString& GetUserCompleted() const { return m_values.userCompleted; }
    void SetUserCompleted(const CString& user) { m_values.userCompleted = user; }
    const CString& GetLocation() const { return m_values.location; }
    void SetLocation(const CString& location); // first 250 characters

private:
    bool ConvertFromEvent(const CEventObj& event, const COleDateTime& instanceDate, BOOL wholeSeries);
    // The reminder of a task that leaves the series: no snooze, no pending reminder time.
    void ForgetSnooze();

    // The task's own values. Copy assigns the whole struct, so a value added here is copied
    // without more ado.
    struct Values {
        COleDateTime dueDate = itemdates::Null();       // DT_DUE, valid with itemstate::kTaskDueDate
        COleDateTime startDate = itemdates::Null();     // DT_START, valid with itemstate::kTaskStartDate
        COleDateTime completedDate = itemdates::Null(); // DT_COMPLETED, valid with itemstate::kTaskCompleted
        BYTE priority = kDefaultPriority; // 1..5
        BYTE status = taskstatus::kNotStarted;
        BYTE percentComplete = 0;   // 0..100
        CString userCompleted;      // SZ_USER_COMPLETED
        CString location;           // SZ_LOCATION, at most 250 characters
    };
    Values m_values;
};
