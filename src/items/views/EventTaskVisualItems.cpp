/*
 * Builds the list row or drawn calendar item for one event occurrence or task. For an event,
 * GetEventOccurrence first settles which times, texts and values hold for the requested
 * occurrence, and the row or calendar builder then reads them from that record and takes the rest
 * from the event. Tasks have no such record; their builders read the task directly. Each builder
 * keeps its item in a unique_ptr until it is complete, so an exception halfway deletes it, and
 * then releases it to HandOutVisualItem. Flags are collected in steps, and the order of assigning
 * and adding them matters.
 */
#include "items/views/EventTaskVisualItems.h"

#include "items/views/CBaseVisualItem.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/CCategoryMan.h"
#include "items/CEventObjInstance.h"
#include "items/CTaskObj.h"
#include "items/views/CVisualItemRequest.h"
#include "core/log/CoreOptions.h"
#include "core/dates/DateTimeUtils.h"
#include "items/FieldIds.h"
#include "items/ItemDates.h"
#include "items/views/VisualItemTexts.h"

#include <memory>
#include <new>

namespace {
// Limit for the notes cell of event and task rows alike; calendar items use the two limits below,
// by display mode.
constexpr int kNotesCellLength = 255;
constexpr int kFirstPartLength = 255;
constexpr int kShortenedLength = 4096;

// What one occurrence of an event shows.
struct EventOccurrence {
    // Borrowed from the request, not owned; null when the occurrence has no stored exception.
    const CEventInstance* exception = nullptr;
    // The occurrence's date as the series names it, not yet converted to local time; null when the
    // request gives none for an item that is no occurrence object.
    COleDateTime instanceDate;
    COleDateTime start;
    // The occurrence's own date in local time, which names it to the editor, the delete and the
    // drag (the date it had before it was moved; the start for an item that is no occurrence).
    COleDateTime shownInstance;
    COleDateTimeSpan duration;
    BOOL allDay = FALSE;
    CString name;
    CString location;
    CString notesText;
    CStringA notesRtf;
    BYTE priority = 0;
    BYTE status = 0;
    BYTE showTimeAs = 0;
};

// Fills the record from the exception, the event or the series' pattern. It returns false only
// when the start cannot be converted to local time; the record is then half filled and must not be
// used.
bool GetEventOccurrence(const CEventObj& event, const CVisualItemRequest& request, EventOccurrence& occurrence)
{
    const CEventInstance* exception = request.exception;
    occurrence.exception = exception;
    // An occurrence object knows its own date, so the request's date counts only for other events.
    occurrence.instanceDate = event.AsEventInstance() ? event.GetInstanceDate() : request.instanceDate;
    // The exception is tested first, so its times win even when the event is an occurrence object
    // or no instance date came with the request.
    if (exception) {
        occurrence.start = exception->GetStart();
        occurrence.duration = exception->GetDuration();
        occurrence.allDay = exception->IsAllDay();
    } else if (event.AsEventInstance() || request.instanceDate.GetStatus() == COleDateTime::null) {
        occurrence.start = event.GetStart();
        occurrence.duration = event.GetDuration();
        occurrence.allDay = event.IsAllDay();
    } else {
        // Instance dates are in the series' zone; the views show local time.
        occurrence.start = request.instanceDate;
        // An all-day start is a plain date and is left alone: converting it could push it onto a
        // neighbouring day.
        if (!event.IsAllDay() && !event.GetTimes().StartZoneToLocal(occurrence.start))
            return false;
        occurrence.duration = event.GetDuration();
        occurrence.allDay = event.IsAllDay();
    }
    occurrence.name = event.GetOccurrenceName(exception);
    occurrence.location = event.GetOccurrenceLocation(exception);
    occurrence.notesText = event.GetOccurrenceNotesText(exception);
    occurrence.notesRtf = event.GetOccurrenceNotesRtf(exception);
    occurrence.priority = event.GetOccurrencePriority(exception);
    // Status is taken from the exception only when the exception overrides it; otherwise the
    // event's own status holds, even for a changed occurrence.
    occurrence.status = exception && exception->Overrides(occurrenceoverride::kStatus) ? exception->GetStatus()
                                                                                       : event.GetStatus();
    occurrence.showTimeAs = event.GetOccurrenceShowTimeAs(exception);
    occurrence.shownInstance = occurrence.start;
    // An occurrence of 3 May moved to 5 May has its start on 5 May but keeps 3 May here, so that
    // commands still find it in the series. An unchanged occurrence needs no such step, as its
    // start was already made from the instance date.
    if ((exception || event.AsEventInstance()) && occurrence.instanceDate.GetStatus() == COleDateTime::valid) {
        // Works on a copy: if the conversion fails here, shownInstance simply stays at the start
        // and the call still succeeds.
        COleDateTime local = occurrence.instanceDate;
        if (event.IsAllDay() || event.GetTimes().StartZoneToLocal(local))
            occurrence.shownInstance = local;
    }
    return true;
}

// The reminder time a row or task item shows: the real reminder time when it is valid and later
// than the row's date value, else a null date.
COleDateTime ShownReminderTime(const CBaseAlarmImpl& alarm, const COleDateTime& rowDate)
{
    const COleDateTime& real = alarm.GetRealReminderTime();
    return real.GetStatus() == COleDateTime::valid && real > rowDate ? real : itemdates::Null();
}

// The snoozed flag comes only together with kReminder; an item whose reminder is off gets neither,
// even if it is snoozed.
DWORD ReminderFlags(const CBaseAlarmImpl& alarm)
{
    if (!alarm.IsReminderOn())
        return 0;
    return alarm.IsSnoozed() ? rowflag::kReminder | rowflag::kReminderSnoozed : rowflag::kReminder;
}

// Flags every event row and item takes from the item and its occurrence.
DWORD EventItemFlags(const CEventObj& event, const EventOccurrence& occurrence)
{
    // The private flag is left to the two builders, because they set it under different
    // conditions.
    DWORD flags = rowflag::kEventOrTask | ReminderFlags(event);
    if (event.IsRecurring())
        flags |= rowflag::kRecurring;
    // Both flags are set here, so an occurrence counts as recurring whatever IsRecurring answers
    // for it. An exception counts only when it carries the kStored change flag.
    if (event.AsEventInstance())
        flags |= rowflag::kRecurring | rowflag::kOccurrence;
    else if (occurrence.exception && occurrence.exception->HasChangeFlags(exceptionchange::kStored))
        flags |= rowflag::kRecurring | rowflag::kOccurrence;
    // Attachments of the event itself or of this one occurrence are enough.
    if (event.HasStateFlags(itemstate::kHasAttachments) ||
        (occurrence.exception && (occurrence.exception->GetStateFlags() & exceptionstate::kHasAttachments)))
        flags |= rowflag::kHasAttachments;
    if (event.HasStateFlags(itemstate::kReadOnlyFolder))
        flags |= rowflag::kReadOnlyFolder;
    if (event.HasStateFlags(itemstate::kLocked))
        flags |= rowflag::kLocked;
    if (event.GetSharing() == itemaccess::kSharingSeveralUsers)
        flags |= rowflag::kSharedWithSeveral;
    return flags;
}

// Sets the private flag itself, unlike EventItemFlags. Notes, attachment and read-only folder
// flags are not set here; BuildTaskRow adds them for rows.
DWORD TaskItemFlags(const CTaskObj& task)
{
    DWORD flags = rowflag::kEventOrTask | ReminderFlags(task);
    if (task.IsRecurring())
        flags |= rowflag::kRecurring;
    if (task.HasStateFlags(itemstate::kTaskRecurrenceException))
        flags |= rowflag::kOccurrence;
    if (task.HasStateFlags(itemstate::kLocked))
        flags |= rowflag::kLocked;
    if (task.IsPrivate())
        flags |= rowflag::kPrivate;
    if (task.GetSharing() == itemaccess::kSharingSeveralUsers)
        flags |= rowflag::kSharedWithSeveral;
    if (task.HasDueDate())
        flags |= rowflag::kTaskDue;
    // Completed and overdue exclude each other, so a task finished late is not shown as overdue. A
    // due date equal to the current date is not overdue either.
    if (task.IsCompleted())
        flags |= rowflag::kTaskCompleted;
    else if (task.HasDueDate() && task.GetDueDate() < GetCurrentDate())
        flags |= rowflag::kTaskOverdue;
    return flags;
}

// The notes of a drawn item by the table's display mode.
void SetCalendarNotes(CCalendarVisualItem& item, int mode, const CString& text, const CStringA& rtf)
{
    switch (mode) {
    // No text is handed over in this mode, so the flag alone tells that there are notes.
    case notesmode::kNone:
        if (!text.IsEmpty())
            item.m_flags |= rowflag::kHasNotes;
        break;
    case notesmode::kPlain: {
        // The text is cleaned before it is cut, so the limit is spent on visible text and not on
        // blanks at the front.
        CString notes = RemoveTrailingCarriageReturns(text);
        notes.Trim();
        item.SetNotesText(CutWithMarker(TabsToBlanks(notes), kFirstPartLength));
        break;
    }
    // Unlike the plain mode, this one keeps tabs and leading blanks.
    case notesmode::kShortened:
        item.SetNotesText(CutWithMarker(RemoveTrailingCarriageReturns(text), kShortenedLength));
        break;
    case notesmode::kRtf:
        item.SetNotesRtf(rtf);
        break;
    // Every other mode gets the whole text, without a length limit.
    default:
        item.SetNotesText(RemoveTrailingCarriageReturns(text));
        break;
    }
}

// Whether an item from start to end is drawn over several days: the two fall on different days
// and the end is not simply the midnight closing the start's day.
bool SpansDays(const COleDateTime& start, const COleDateTime& end)
{
    if (IsSameDate(start, end))
        return false;
    // From 10 May 22:00 to 11 May 00:00 the end less one minute is 10 May 23:59, the start's day,
    // so the item stays on one day. With an end of 12 May 00:00 it is 11 May 23:59, and the item
    // spans days.
    return !IsMidnight(end) || !IsSameDate(start, end - COleDateTimeSpan(0, 0, 1, 0));
}

CTextColumnField* NewTextCell(UINT id, const CString& text) { return new CTextColumnField(id, text); }

CIntegerColumnField* NewIntegerCell(UINT id, int value) { return new CIntegerColumnField(id, value); }

// The cells the two kinds fill alike; null for the others.
CBaseColumnField* NewCommonCell(UINT id, const CBaseObj& item, const CVisualItemRequest& request, CBaseVisualItem& row)
{
    // A null result tells the row builders to try their own switch for the id.
    switch (id) {
    case fieldid::kCreated:
        return new CDateTimeColumnField(item.GetCreated());
    case fieldid::kOwner:
        return NewTextCell(id, item.GetUserOwner());
    case fieldid::kCategories: {
        // The row's own category list is filled only here, so a row without a categories column
        // does not get it from this function.
        row.m_categories.Copy(item.GetCategories());
        CString names;
        // Without a category manager the cell is still made, with an empty text.
        if (request.categories)
            item.GetCategoryNames(*request.categories, names);
        return NewTextCell(id, names);
    }
    default:
        return nullptr;
    }
}

// Folder and Title cells after the columns: the folder when the table asked for it, the title
// whether it did or not.
void AddClosingCells(CBaseVisualItem& row, const CUIntArray& ids, const CBaseObj& item, const CString& title,
                     const CVisualItemRequest& request)
{
    // The column loops make a title cell when the column is shown but no folder cell, so the title
    // is added only if missing, which avoids a second one.
    bool wantsFolder = false;
    bool hasTitle = false;
    for (UINT id : ids) {
        wantsFolder = wantsFolder || id == fieldid::kFolder;
        hasTitle = hasTitle || id == fieldid::kTitle;
    }
    CString folderName;
    // A folder whose name is not found gets no cell at all.
    if (wantsFolder && request.FindFolderName(item.GetFolderUid(), folderName))
        row.AddField(NewTextCell(fieldid::kFolder, folderName));
    if (!hasTitle)
        row.AddField(NewTextCell(fieldid::kTitle, title));
}

// Fills a cell for each requested column it knows, then the closing cells, then the flags.
CBaseVisualItem* BuildEventRow(const CEventObj& event, const EventOccurrence& occurrence,
                               const CVisualItemRequest& request)
{
    auto row = std::make_unique<CBaseVisualItem>();
    row->TakeItemIdentity(event, request.categories);
    row->m_kind = itemkind::kEvent;
    // This is the date that names the occurrence, not the time shown: for a moved occurrence it
    // differs from the start cell below, which holds the new time.
    row->m_start = occurrence.shownInstance;
    row->m_name = occurrence.name;
    CUIntArray ids = request.GetRowFieldIds();
    for (UINT id : ids) {
        CBaseColumnField* cell = NewCommonCell(id, event, request, *row);
        if (!cell) {
            switch (id) {
            case fieldid::kPriority:
                cell = NewIntegerCell(id, occurrence.priority);
                break;
            case fieldid::kTitle:
                cell = NewTextCell(id, occurrence.name);
                break;
            case fieldid::kLocation:
                cell = NewTextCell(id, occurrence.location);
                break;
            case fieldid::kReminderTime:
                // The cell is made even when there is no reminder to show; it then holds a null
                // date.
                cell = new CDateTimeColumnField(
                    id, event.IsReminderOn() ? ShownReminderTime(event, row->m_date) : itemdates::Null(), FALSE);
                break;
            case fieldid::kNotes:
                cell = NewTextCell(id, MakeNotesCellText(occurrence.notesText, kNotesCellLength));
                break;
            case fieldid::kStart:
                cell = new CDateTimeColumnField(id, occurrence.start, occurrence.allDay);
                break;
            case fieldid::kEnd:
                cell = new CDateTimeColumnField(id, occurrence.start + occurrence.duration, FALSE);
                break;
            case fieldid::kDuration:
                cell = new CDateTimeSpanColumnField(id, occurrence.duration);
                break;
            // Shows where the series began, not this occurrence. In a weekly series begun on 3
            // March, the occurrence of 17 March has 17 March in its start cell and 3 March here. A
            // single event shows its own start.
            case fieldid::kStartDay: {
                const CEventObjInstance* instance = event.AsEventInstance();
                COleDateTime seriesStart = instance ? instance->GetSeriesStart()
                                                    : (event.IsRecurring() ? event.GetStartDate() : event.GetStart());
                cell = new CDateTimeColumnField(id, seriesStart, TRUE);
                break;
            }
            default:
                break;
            }
        }
        // An id that neither switch knows leaves no cell, so cells must be looked up by id and not
        // by column position.
        if (cell)
            row->AddField(cell);
    }
    // Added to every event row, whether or not a column asks for it.
    row->AddField(NewIntegerCell(fieldid::kAvailability, occurrence.showTimeAs));
    AddClosingCells(*row, ids, event, occurrence.name, request);

    // A plain assignment that replaces earlier flags, so the notes and private flags must be added
    // after it.
    row->m_flags = EventItemFlags(event, occurrence);
    if (!occurrence.notesText.IsEmpty() || !occurrence.notesRtf.IsEmpty())
        row->m_flags |= rowflag::kHasNotes;
    if (event.IsPrivate())
        row->m_flags |= rowflag::kPrivate;
    return row.release();
}

// Works from the same occurrence record as BuildEventRow, but puts the values into the item's
// members instead of cells.
CCalendarVisualItem* BuildEventCalendarItem(const CEventObj& event, const EventOccurrence& occurrence,
                                            const CVisualItemRequest& request)
{
    auto item = std::make_unique<CCalendarVisualItem>();
    item->TakeItemIdentity(event, request.categories);
    item->m_kind = itemkind::kEvent;
    item->m_start = occurrence.shownInstance;
    item->m_name = occurrence.name;
    item->m_categories.Copy(event.GetCategories());
    item->m_instanceDate = occurrence.instanceDate;
    item->m_begin = occurrence.start;
    // The end is the moment after the last one covered: a one-day event starting at midnight on 10
    // May ends at 00:00 on 11 May, which SpansDays treats as a single day.
    item->m_end = occurrence.start + occurrence.duration;
    if (occurrence.allDay)
        item->m_flags |= rowflag::kAllDay;
    // The age is reckoned for this occurrence's start, so it differs from one year's occurrence to
    // the next.
    if (event.CountsAge())
        item->m_age = event.GetAge(occurrence.start, occurrence.exception);

    if (SpansDays(item->m_begin, item->m_end)) {
        const COleDateTimeSpan& seriesDuration = event.GetDuration();
        // The span counts in days, and the series' duration decides, not the occurrence's. A timed
        // event from 22:00 to 02:00 lasts about 0.17 days and only crosses midnight; one of 30
        // hours is 1.25 and spans days, as does one of exactly 24 hours.
        bool shorterThanADay = !occurrence.allDay && seriesDuration.GetStatus() == COleDateTimeSpan::valid &&
                               double(seriesDuration) < 1.0;
        item->m_flags |= shorterThanADay ? rowflag::kCrossesMidnight : rowflag::kSpansDays;
    }

    item->m_showTimeAs = occurrence.showTimeAs;
    item->m_status = occurrence.status;
    item->m_caption = TabsToBlanks(occurrence.name);
    item->m_location = occurrence.location;
    if (request.categories)
        event.GetCategoryNames(*request.categories, item->m_categoryNames);
    SetCalendarNotes(*item, request.notesMode, occurrence.notesText, occurrence.notesRtf);
    if (event.IsReminderOn())
        item->m_reminderSpans.Copy(event.GetReminderSpans());

    // Added with |= because the all-day, day-span and notes flags are already set; an assignment
    // would lose them.
    item->m_flags |= EventItemFlags(event, occurrence);
    // An event shared with all users is not marked private here, even if it is private; a list row
    // does mark it.
    if (event.GetSharing() == itemaccess::kSharingAllUsers)
        item->m_flags |= rowflag::kSharedWithAll;
    else if (event.IsPrivate())
        item->m_flags |= rowflag::kPrivate;
    return item.release();
}

// Lets a date column keep its cell when the task has no such date: the cell then holds a null
// date.
COleDateTime TaskDateOrNull(bool set, const COleDateTime& date) { return set ? date : itemdates::Null(); }

// Follows the same steps as BuildEventRow, but reads the task directly and has the task's date,
// status and progress columns.
CBaseVisualItem* BuildTaskRow(const CTaskObj& task, const CVisualItemRequest& request)
{
    auto row = std::make_unique<CBaseVisualItem>();
    row->TakeItemIdentity(task, request.categories);
    CUIntArray ids = request.GetRowFieldIds();
    for (UINT id : ids) {
        CBaseColumnField* cell = NewCommonCell(id, task, request, *row);
        if (!cell) {
            switch (id) {
            case fieldid::kPriority:
                cell = NewIntegerCell(id, task.GetPriority());
                break;
            case fieldid::kTitle:
                cell = NewTextCell(id, task.GetStoredName());
                break;
            case fieldid::kLocation:
                cell = NewTextCell(id, task.GetLocation());
                break;
            case fieldid::kReminderTime:
                cell = new CDateTimeColumnField(
                    id, task.IsReminderOn() ? ShownReminderTime(task, row->m_date) : itemdates::Null(), FALSE);
                break;
            case fieldid::kNotes:
                cell = NewTextCell(id, MakeNotesCellText(task.GetNotesText(), kNotesCellLength));
                break;
            case fieldid::kStartDate:
                // The start date shows only when the task also has a due date.
                cell = new CDateTimeColumnField(
                    id, TaskDateOrNull(task.HasDueDate() && task.HasTaskStartDate(), task.GetTaskStartDate()), TRUE);
                break;
            case fieldid::kDueDate:
                cell = new CDateTimeColumnField(id, TaskDateOrNull(task.HasDueDate(), task.GetDueDate()), TRUE);
                break;
            case fieldid::kDateCompleted:
                cell = new CDateTimeColumnField(id, TaskDateOrNull(task.IsCompleted(), task.GetCompletedDate()), TRUE);
                break;
            case fieldid::kTaskStatus:
                cell = NewIntegerCell(id, task.GetStatus());
                break;
            case fieldid::kPercentComplete:
                cell = NewIntegerCell(id, task.GetPercentComplete());
                break;
            default:
                break;
            }
        }
        if (cell)
            row->AddField(cell);
    }
    AddClosingCells(*row, ids, task, task.GetStoredName(), request);
    // Set after the loop: the reminder cell compares with the value m_date had before, so moving
    // this up would change which reminder times are shown.
    if (task.HasDueDate())
        row->m_date = task.GetDueDate();

    // Replaces earlier flags, so the ones below must follow it.
    row->m_flags = TaskItemFlags(task);
    if (!task.GetNotesText().IsEmpty() || !task.GetNotesRtf().IsEmpty())
        row->m_flags |= rowflag::kHasNotes;
    if (task.HasStateFlags(itemstate::kHasAttachments))
        row->m_flags |= rowflag::kHasAttachments;
    if (task.HasStateFlags(itemstate::kReadOnlyFolder))
        row->m_flags |= rowflag::kReadOnlyFolder;
    return row.release();
}

// A task is drawn as an all-day item that ends with its due day. Without a due date it gets no
// begin or end here, but still its texts, status and flags.
CCalendarVisualItem* BuildTaskCalendarItem(const CTaskObj& task, const CVisualItemRequest& request)
{
    auto item = std::make_unique<CCalendarVisualItem>();
    item->TakeItemIdentity(task, request.categories);
    if (task.HasDueDate()) {
        item->m_flags |= rowflag::kTaskDue | rowflag::kAllDay;
        const COleDateTime& due = task.GetDueDate();
        // One day past the due date, so that the due day is covered in full: due 10 May gives an
        // end of 11 May.
        item->m_end = due + COleDateTimeSpan(1.0);
        // The option is consulted only when the request's taskFlag is set, and then it must be on
        // for the item to begin at the start date. With taskFlag clear, a start date is enough.
        bool fromStart = task.HasTaskStartDate() && !(request.taskFlag && !GetCoreOptions()->tasksFromStartToDue);
        if (task.HasTaskStartDate())
            item->m_flags |= rowflag::kTaskStart;
        item->m_begin = fromStart ? task.GetTaskStartDate() : due;
        // Compared with the due date and not with m_end, which already lies a day later. A start
        // of 8 May and a due date of 10 May span days; a start on the due date does not.
        if (!IsSameDate(item->m_begin, due))
            item->m_flags |= rowflag::kSpansDays;
    }

    item->m_priority = task.GetPriority();
    item->m_status = task.GetStatus();
    // A calendar item has no columns to fill, so the completion date travels with it as an extra
    // cell.
    if (task.IsCompleted())
        item->AddField(new CDateTimeColumnField(fieldid::kDateCompleted, task.GetCompletedDate(), TRUE));

    item->m_caption = TabsToBlanks(task.GetStoredName());
    item->m_location = task.GetLocation();
    if (request.categories)
        task.GetCategoryNames(*request.categories, item->m_categoryNames);
    SetCalendarNotes(*item, request.notesMode, task.GetNotesText(), task.GetNotesRtf());

    if (task.IsReminderOn()) {
        // Unlike the row's cell, which stays null, this falls back to the task's reminder date
        // when the real time is not valid or not later than m_date.
        COleDateTime shown = task.GetReminderDate();
        const COleDateTime& real = task.GetRealReminderTime();
        if (real.GetStatus() == COleDateTime::valid && real > item->m_date)
            shown = real;
        item->SetReminderTime(task.IsSnoozed(), shown);
        item->AddField(new CDateTimeColumnField(fieldid::kReminderTime, shown, FALSE));
    }
    // Keeps the flags set above; kTaskDue may come from both places, which does no harm.
    item->m_flags |= TaskItemFlags(task);
    return item.release();
}
} // namespace

BOOL CreateEventVisualItem(const CEventObj& event, CBaseVisualItem** item, const CVisualItemRequest& request)
{
    // The lambda names its return type because its branches return different pointer types, which
    // could not be deduced.
    return HandOutVisualItem(item, [&]() -> CBaseVisualItem* {
        EventOccurrence occurrence;
        if (!GetEventOccurrence(event, request, occurrence))
            return nullptr;
        if (request.WantsListRow())
            return BuildEventRow(event, occurrence, request);
        return BuildEventCalendarItem(event, occurrence, request);
    });
}

BOOL CreateTaskVisualItem(const CTaskObj& task, CBaseVisualItem** item, const CVisualItemRequest& request)
{
    // Nothing has to be resolved first for a task, and neither builder returns null.
    return HandOutVisualItem(item, [&]() -> CBaseVisualItem* {
        return request.WantsListRow() ? BuildTaskRow(task, request) : BuildTaskCalendarItem(task, request);
    });
}
