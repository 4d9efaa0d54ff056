/*
 * Turns pasted calendar items into a start and length by shifting their own dates towards the
 * selected cell. Place picks the routine by item kind, and that routine asks OffsetFor for the
 * shift. With keepDistances the first shift is stored and never reset, so the order of entries
 * matters and each paste needs a fresh plan.
 */
#include "ui/views/CCalendarPastePlan.h"

#include "core/dates/DateTimeUtils.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemClipboardData.h"
#include "ui/tables/CDragInfo.h"

namespace {

const COleDateTimeSpan kPasteDay(1, 0, 0, 0);

bool IsSetDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid && date.m_dt != 0.0;
}

bool IsValid(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

} // namespace

COleDateTimeSpan CCalendarPastePlan::OffsetFor(const COleDateTime& position, bool timed)
{
    const COleDateTimeSpan own = timed ? cellStart - position : GetDatePart(cellStart) - GetDatePart(position);
    if (!keepDistances)
        return own;
    // An untimed first item stores the cell's time of day too; notes and tasks cut it off again
    // with GetDatePart.
    if (!m_offset)
        m_offset = timed ? own : cellStart - GetDatePart(position);
    return *m_offset;
}

bool CCalendarPastePlan::Place(CBaseObj& item, const CItemClipboardEntry& entry, CDragObjInfo& object)
{
    if (CEventObj* event = item.AsEvent())
        return PlaceEvent(*event, entry, object);
    if (const CNoteObj* note = item.AsNote())
        PlaceNote(*note, object);
    else if (const CTaskObj* task = item.AsTask())
        PlaceTask(*task, object);
    else
        object.m_span = cellSpan;
    // Notes and tasks are already written to the object here, so false does not mean it is
    // unchanged.
    return IsValid(object.m_start);
}

bool CCalendarPastePlan::PlaceEvent(CEventObj& event, const CItemClipboardEntry& entry, CDragObjInfo& object)
{
    COleDateTime start = event.GetStart();
    COleDateTimeSpan length = event.GetDuration();
    BOOL eventAllDay = event.IsAllDay();
    if (entry.occurrence) {
        COleDateTime date(entry.start);
        if (!IsValid(date))
            return false;
        // Taken before the zone conversion, which serves only the exception lookup.
        start = date;
        if (!eventAllDay)
            event.GetTimes().LocalToStartZone(date);
        if (const CEventInstance* exception = event.FindException(date)) {
            start = exception->GetStart();
            length = exception->GetDuration();
        }
    }
    COleDateTime at;
    if (keepDistances)
        at = start + OffsetFor(start, allDay == 0);
    else
        at = GetDatePart(cellStart) + (start - GetDatePart(start));
    if (allDay == 1) {
        at = GetDatePart(at);
        if (double(length) < 1.0) {
            length = kPasteDay;
            eventAllDay = TRUE;
        }
    } else if (allDay == 0 && (eventAllDay || double(length) >= 1.0)) {
        // All-day events and those of a day or more get the folder's default length, or one hour
        // without a callback.
        eventAllDay = FALSE;
        length = defaultEventSpan ? defaultEventSpan(event.GetFolderUid()) : COleDateTimeSpan(0, 1, 0, 0);
    }
    if (!IsValid(at))
        return false;
    object.m_start = at;
    object.m_span = length;
    if (eventAllDay)
        object.m_flags |= dragflag::kAllDay;
    return true;
}

void CCalendarPastePlan::PlaceNote(const CNoteObj& note, CDragObjInfo& object)
{
    const COleDateTime date = note.GetNoteDate();
    // An undated note takes the cell's day and leaves the shared offset unset.
    object.m_start = IsSetDate(date) ? GetDatePart(date + OffsetFor(date, false)) : GetDatePart(cellStart);
}

void CCalendarPastePlan::PlaceTask(const CTaskObj& task, CDragObjInfo& object)
{
    if (!task.HasDueDate()) {
        object.m_start = GetDatePart(cellStart);
        object.m_span = kPasteDay;
        return;
    }
    const COleDateTime due = GetDatePart(task.GetDueDate());
    const COleDateTime first = task.HasTaskStartDate() ? GetDatePart(task.GetTaskStartDate()) : due;
    object.m_start = GetDatePart(first + OffsetFor(due, false));
    // Both end days count: start 3 May, due 5 May, cell 10 May gives 8 May and three days.
    object.m_span = due - first + kPasteDay;
}
