// The event's data: construction, copies, the validating time setter, zones and texts, the
// occurrence-aware getters, conversions from other items and the taking over of changes.
#include "items/CEventObj.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CContactObj.h"
#include "items/CItemChangeRecord.h"
#include "core/log/CLogMan.h"
#include "core/text/CStringTable.h"
#include "items/CTaskObj.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"

namespace {

// The four names take the ids 59580 to 59583, so a fifth would run into the next constant.
constexpr UINT IDS_SHOWTIMEAS_FREE = 59580; // "Free", "Tentative", "Busy", "Out of Office" follow
constexpr UINT IDS_TIMES_FROM_TO = 59584;   // "from %s to %s"

constexpr double kOneDay = 1.0;

} // namespace

// Takes the zone record from the system and looks up its id and display name in the program's zone
// list, first by standard name and then by the zone's rules. Without a list or a match the id and
// name stay empty, but the record is still filled in.
EventZone GetCurrentZoneEntry()
{
    EventZone zone;
    GetTimeZoneInformation(&zone.record);
    // The local shared pointer keeps the list alive while the entry found in it is read below.
    const std::shared_ptr<const CTimeZoneInfoStorage> list = GetCoreOptions()->timeZones;
    if (!list)
        return zone;
    const CTimeZoneInfoItem* entry = list->FindByStandardName(GetZoneStandardName(zone.record));
    if (!entry)
        entry = list->FindByRules(zone.record);
    if (entry) {
        zone.id = entry->m_strKeyName.IsEmpty() ? entry->m_strStandardName : entry->m_strKeyName;
        zone.name = entry->m_strDisplayName;
    }
    return zone;
}

// The value is an offset into consecutive string ids: kFree + 2 loads 59582, "Busy". Values
// outside the four give an empty text, so no unrelated string is loaded.
CString GetShowTimeAsText(int showTimeAs)
{
    if (showTimeAs < showtimeas::kFree || showTimeAs > showtimeas::kOutOfOffice)
        return CString();
    return LoadResourceString(IDS_SHOWTIMEAS_FREE + UINT(showTimeAs - showtimeas::kFree));
}

CEventObj::CEventObj() : CBaseObj(itemkind::kEvent) {}

CEventObj::CEventObj(int uid) : CBaseObj(itemkind::kEvent) { m_uid = uid; }

CEventObj::CEventObj(int kind, int uid) : CBaseObj(kind) { m_uid = uid; }

// The bases start out empty and Copy fills them, so construction and later copying share one set
// of steps.
CEventObj::CEventObj(const CEventObj& other) : CBaseObj(itemkind::kEvent), CBaseRecurrenceImpl(), CBaseAlarmImpl()
{
    Copy(other);
}

CEventObj::~CEventObj() = default;

void CEventObj::Copy(const CEventObj& other)
{
    // Copying onto itself has to stop here, because DeleteAll below would destroy the exceptions
    // before they are read.
    if (&other == this)
        return;
    CopyBase(other);
    CBaseRecurrenceImpl::operator=(other);
    CBaseAlarmImpl::Copy(other);
    m_times = other.m_times;
    m_values = other.m_values;
    // Each event owns its exceptions, so the old ones are deleted and the other's are duplicated
    // instead of sharing their pointers.
    m_exceptions.DeleteAll();
    for (const CEventInstance* exception : other.m_exceptions)
        if (exception)
            m_exceptions.Add(new CEventInstance(*exception));
    COccurrenceStartIndex::NoteChange();
}

CBaseObj* CEventObj::Clone() const { return new CEventObj(*this); }

BOOL CEventObj::CopyFrom(const CBaseObj& item)
{
    const CEventObj* event = item.AsEvent();
    if (!event)
        return FALSE;
    Copy(*event);
    return TRUE;
}

// The state flag alone decides, not the pattern fields, so SetRecurrence and ClearRecurrence
// change the flag and the pattern together.
BOOL CEventObj::IsRecurring() const { return HasStateFlags(itemstate::kRecurring); }

COleDateTime CEventObj::GetInstanceDate() const { return COleDateTime(0.0); }

bool CEventObj::CountsAge() const { return (GetRecurrenceFlags() & recur::kCountsAge) != 0; }

// Gives -1 when there is no age to show. Moving an occurrence from 9:00 to 15:00 on the same day
// keeps the age, since only the dates are compared.
int CEventObj::GetAge(const COleDateTime& date, const CEventInstance* exception) const
{
    if (!CountsAge())
        return -1;
    // A birthday moved to another day is not the birthday any more.
    if (exception && !IsSameDate(exception->GetStart(), exception->GetInstanceDate()))
        return -1;
    return GetAgeInYears(GetStartDate(), date);
}

void CEventObj::SetRecurrence(DWORD flags, BYTE firstDayOfWeek, WORD interval, BYTE dayOfMonth,
                              WORD occurrenceCount, const COleDateTime& start, const COleDateTime& end)
{
    SetStateFlags(itemstate::kRecurring);
    CBaseRecurrenceImpl::SetRecurrence(flags, firstDayOfWeek, interval, dayOfMonth, occurrenceCount, start, end);
    // Exceptions are keyed by the dates of the old pattern, which the new one need not produce.
    RemoveAllExceptions();
}

HRESULT CEventObj::ClearRecurrence()
{
    ClearStateFlags(itemstate::kRecurring);
    // A snooze that was pending for an occurrence must not outlive the series.
    m_reminderFlags &= ~reminderflag::kSnoozed;
    CBaseRecurrenceImpl::ClearRecurrence();
    RemoveAllExceptions();
    return S_OK;
}

// ---- Times and zones ----

void CEventObj::SetStartEnd(BOOL allDay, const COleDateTime& start, const COleDateTime& end)
{
    m_times.SetStartEnd(allDay, start, end);
}

bool CEventObj::SetTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                         const TIME_ZONE_INFORMATION* startZone, const TIME_ZONE_INFORMATION* endZone,
                         const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                         const CString& endZoneName)
{
    // Logs the reason with the event's uid and returns false, so a check can log and leave in one
    // statement. The line is a parameter because __LINE__ in here would name the lambda and not
    // the check that failed.
    auto refuse = [this](const char16_t* reason, int line) {
        CString text;
        text.Format(u"%d: %s", m_uid, reason);
        GetAppLog()->WriteLine(text, 3, __FILE__, line);
        return false;
    };
    switch (CheckEventTimes(allDay, start, end)) {
    case EventTimesFault::NotValid:
        return refuse(u"the times of the event are not valid", __LINE__);
    case EventTimesFault::NotWholeDays:
        return refuse(u"an all-day event must cover whole days", __LINE__);
    case EventTimesFault::None:
        break;
    }
    // All checks, those of the zones included, are done before anything is stored, so a refused
    // call leaves the event as it was.
    if (m_kind == itemkind::kEventInstance) {
        // An occurrence keeps the zones of its series.
        if (startZone || endZone)
            return refuse(u"an occurrence takes no zone of its own", __LINE__);
    } else {
        if (!HasZoneStandardName(startZone) || !HasZoneStandardName(endZone))
            return refuse(u"the event needs a start zone and an end zone", __LINE__);
        SetZones(*startZone, *endZone);
    }
    SetStartEnd(allDay, start, end);
    SetZoneTexts(startZoneId, endZoneId, startZoneName, endZoneName);
    return true;
}

// Passes the addresses of both zone records, which are never null, so an object of kind
// kEventInstance refuses this form and needs the long one with null zones.
bool CEventObj::SetTimes(const EventTimes& times)
{
    return SetTimes(times.allDay, times.start, times.GetEnd(), &times.startZone.record, &times.endZone.record,
                    times.startZone.id, times.endZone.id, times.startZone.name, times.endZone.name);
}

void CEventObj::SetZones(const TIME_ZONE_INFORMATION& startZone, const TIME_ZONE_INFORMATION& endZone)
{
    m_times.SetZoneRecords(&startZone, &endZone);
}

void CEventObj::SetZoneTexts(const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                             const CString& endZoneName)
{
    m_times.SetZoneTexts(startZoneId, endZoneId, startZoneName, endZoneName);
}

CString CEventObj::GetStartZoneName(BOOL fallback) const
{
    return m_times.startZone.GetName(fallback);
}

CString CEventObj::GetEndZoneName(BOOL fallback) const
{
    return m_times.endZone.GetName(fallback);
}

// ---- Texts ----

void CEventObj::SetPriority(int priority) { m_values.priority = ClampPriority(priority); }

void CEventObj::SetLocation(const CString& location) { m_values.location = location.Left(kMaxLocationLength); }

// The occurrence getters share one rule: without an exception, or without its override bit, the
// series' value is returned. The bit decides and not the content, so an overridden empty name
// comes back empty.
CString CEventObj::GetOccurrenceName(const CEventInstance* exception) const
{
    return exception && exception->Overrides(occurrenceoverride::kName) ? exception->GetName() : m_name;
}

CString CEventObj::GetOccurrenceLocation(const CEventInstance* exception) const
{
    return exception && exception->Overrides(occurrenceoverride::kLocation) ? exception->GetLocation() : m_values.location;
}

CStringA CEventObj::GetOccurrenceNotesRtf(const CEventInstance* exception) const
{
    return exception && exception->Overrides(occurrenceoverride::kNotes) ? exception->GetNotesRtf() : m_notesRtf;
}

// Tests the same bit as the RTF getter, so both forms of the notes come from the same side.
CString CEventObj::GetOccurrenceNotesText(const CEventInstance* exception) const
{
    return exception && exception->Overrides(occurrenceoverride::kNotes) ? exception->GetNotesText() : m_notesText;
}

BYTE CEventObj::GetOccurrencePriority(const CEventInstance* exception) const
{
    return exception && exception->Overrides(occurrenceoverride::kPriority) ? exception->GetPriority() : m_values.priority;
}

BYTE CEventObj::GetOccurrenceShowTimeAs(const CEventInstance* exception) const
{
    return exception && exception->Overrides(occurrenceoverride::kShowTimeAs) ? exception->GetShowTimeAs()
                                                                                : m_values.showTimeAs;
}

// Builds the description of the pattern and, with details, adds the times unless the event is
// all-day, the zone name where it matters, and a full stop. An event that does not recur gives an
// empty text.
CString CEventObj::GetTimeZoneText(BOOL details) const
{
    if (!IsRecurring())
        return CString();
    CString text = FormatDescription(details, FALSE);
    if (!details)
        return text;
    if (!m_times.allDay) {
        // The times as the series' zone sees them; a time that cannot be converted is shown as it is.
        auto inStartZone = [this](const COleDateTime& local) {
            // Goes by way of UTC: with the computer at UTC+1 and the series at UTC-5, a local
            // 15:00 becomes 14:00 and then 9:00.
            COleDateTime value = LocalToUtcDateTime(local);
            return UtcToZoneTime(&m_times.startZone.record, &value) ? value : local;
        };
        CString times;
        times.Format(LoadResourceString(IDS_TIMES_FROM_TO).GetString(), FormatTime(inStartZone(m_times.start)).GetString(),
                     FormatTime(inStartZone(GetEndTime())).GetString());
        text += times;
    }
    const CString zoneName = GetStartZoneName(TRUE);
    TIME_ZONE_INFORMATION current{};
    GetTimeZoneInformation(&current);
    // The zone is named only when it differs from the computer's, since otherwise the times
    // already read as local ones.
    if (!zoneName.IsEmpty() && !IsSameTimeZoneInfo(m_times.startZone.record, current)) {
        text.TrimRight();
        text += u' ';
        text += zoneName;
    }
    // Without a zone name the text may still end in blanks, which would leave a gap before the
    // full stop.
    text.TrimRight();
    text += u'.';
    return text;
}

// Starts from the series' count and corrects it by the exception's records. With three on the
// series and records for one hidden, one removed and two others, the result is 3 - 1 + 2 = 4.
int CEventObj::GetAttachmentCountWith(const CEventInstance* exception) const
{
    int count = GetAttachmentCount();
    if (!exception)
        return count;
    for (const CAttachmentInfo& record : exception->GetAttachments()) {
        if (record.m_state == attachstate::kHiddenInOccurrence)
            --count;
        else if (record.m_state != attachstate::kRemoved)
            ++count;
    }
    return count;
}

// ---- Conversions ----

BOOL CEventObj::ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries)
{
    // An event converted from itself would lose its own uid and guid.
    if (&source == this)
        return FALSE;
    bool converted = true;
    if (CEventObj* event = source.AsEvent()) {
        converted = ConvertFromEvent(*event, instanceDate, wholeSeries);
    } else {
        // Whole days in the computer's zone: the task's dates, otherwise today.
        COleDateTime first = GetCurrentDate();
        COleDateTime last = first;
        // A task's start date is used only together with a due date; a task without a due date
        // lands on today.
        if (const CTaskObj* task = source.AsTask(); task && task->HasDueDate()) {
            last = GetDatePart(task->GetDueDate());
            first = task->HasTaskStartDate() ? GetDatePart(task->GetTaskStartDate()) : last;
        }
        CopyNameAndNotes(source);
        if (source.AsContact())
            SetName(source.GetFieldText(contactslot::kFileAs));
        // The end is the midnight after the last day: a task from 3 to 5 May ends on 6 May at 0:00
        // and covers three days.
        SetStartEnd(TRUE, first, last + COleDateTimeSpan(kOneDay));
        m_times.startZone = m_times.endZone = GetCurrentZoneEntry();
    }
    // Conversion may have filled or merged the attachment and link lists without touching their
    // state flags, so both are brought up to date here, even after a conversion that failed.
    UpdateAttachmentStateFlag();
    UpdateLinkedItemStateFlag();
    return converted ? TRUE : FALSE;
}

// Copies the whole source first and then, for a single occurrence, lays the exception's values
// over the copy. On failure the copy is still turned into an event that does not recur, and false
// is returned.
bool CEventObj::ConvertFromEvent(CEventObj& source, const COleDateTime& instanceDate, BOOL wholeSeries)
{
    Copy(source);
    // A new item: no identity, no pending snooze of the source.
    m_uid = 0;
    m_guid.Empty();
    m_realReminderTime = COleDateTime(0.0);
    m_reminderInstanceDate = COleDateTime(0.0);
    if (wholeSeries || !source.IsRecurring() || instanceDate.GetStatus() == COleDateTime::null)
        return true;

    // The one occurrence becomes a single event with the occurrence's own values and times.
    const CEventInstance* exception = source.GetException(instanceDate, TRUE);
    // The exception belongs to the source and not to this copy, so it stays usable when
    // ClearRecurrence drops the copy's own exceptions.
    if (!exception) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"The occurrence cannot be made into an event of its own."));
        ClearRecurrence();
        return false;
    }
    TakeOccurrenceValues(*exception);
    // Drops the zones copied from the series; SetTimes stores the exception's zones once its
    // checks pass.
    m_times.SetZoneRecords(nullptr, nullptr);
    const bool timesTaken = SetTimes(exception->GetTimes());
    // Runs whether or not the times were accepted, which is why the result is kept in a variable
    // first.
    ClearRecurrence();
    return timesTaken;
}

// Relies on Copy having put the series' values in place: whatever the exception does not override
// is left alone and so keeps the series' value.
void CEventObj::TakeOccurrenceValues(const CEventInstance& exception)
{
    if (exception.Overrides(occurrenceoverride::kName))
        SetName(exception.GetName());
    if (exception.Overrides(occurrenceoverride::kLocation))
        SetLocation(exception.GetLocation());
    if (exception.Overrides(occurrenceoverride::kNotes)) {
        m_notesRtf = exception.GetNotesRtf();
        SetNotesText(exception.GetNotesText(), kMaxOccurrenceNotesLength);
    }
    if (exception.Overrides(occurrenceoverride::kPriority))
        SetPriority(exception.GetPriority());
    if (exception.Overrides(occurrenceoverride::kStatus))
        SetStatus(exception.GetStatus());
    if (exception.Overrides(occurrenceoverride::kShowTimeAs))
        SetShowTimeAs(exception.GetShowTimeAs());
    // No override bit covers attachments and links, so they are merged into the series' lists in
    // every case.
    m_attachments.MergeFrom(exception.GetAttachments());
    m_linkedItems.MergeFrom(exception.GetLinkedItems());
}

// ---- Changes made by another copy ----

BOOL CEventObj::ApplyUpdate(const CItemChangeRecord& change)
{
    // A change without an event in it is refused before any field is touched.
    const CEventObj* copy = change.item ? change.item->AsEvent() : nullptr;
    if (!copy)
        return FALSE;
    const DWORD fields = change.fieldMask;
    const DWORD flags = change.changeFlags;
    // The series' own fields are taken only when the copy is marked as carrying a change. The
    // exceptions further down are handled regardless, so a change to one occurrence can arrive
    // without altering the series.
    if (copy->HasLoadFlags(itemload::kCarriesChange)) {
        m_folderUid = change.folderUid;
        // A change of the deleted state or of the folder alone excludes the other fields; the
        // folder itself has been taken above in either case.
        if (flags & changemask::kChangeDeletedState) {
            TakeDeletedState(*copy);
        } else if (!(flags & changemask::kChangeFolderOnly)) {
            if (fields & changemask::kFieldName)
                SetName(copy->m_name);
            if (flags & changemask::kChangeNotes)
                m_notesRtf = copy->m_notesRtf;
            if (flags & changemask::kChangeCategories)
                TakeCategories(*copy);
            if (fields & changemask::kFieldShowTimeAs)
                m_values.showTimeAs = copy->m_values.showTimeAs;
            if (flags & changemask::kChangeLocked)
                TakeLockedState(*copy);
            // Either bit brings all-day, start and end together, because the event stores a start
            // and a duration: taking over a new start alone would shift the end as well.
            if (fields & (changemask::kFieldStart | changemask::kFieldEnd))
                SetStartEnd(copy->IsAllDay(), copy->GetStart(), copy->GetEndTime());
            if (flags & changemask::kChangeReminder)
                CBaseAlarmImpl::Copy(*copy);
        }
    }
    for (const CEventInstance* changed : copy->m_exceptions)
        if (changed && changed->HasChangeFlags(exceptionchange::kChanged))
            ApplyExceptionChange(*changed, *copy, fields, flags);
    return TRUE;
}

// Brings one changed exception over to the exception with the same instance date here, requesting
// one if none is found. The two masks say which values to take, unless the whole exception is to
// be replaced.
void CEventObj::ApplyExceptionChange(const CEventInstance& changed, const CEventObj& copy, DWORD fieldMask,
                                     DWORD changeFlags)
{
    const COleDateTime& date = changed.GetInstanceDate();
    if (changed.HasChangeFlags(exceptionchange::kDeletedInChange)) {
        // Changed by this record, so that a save of the series with its exceptions removes the row.
        if (CEventInstance* local = FindException(date))
            local->SetChangeFlags(exceptionchange::kMarkedForRemoval | exceptionchange::kChanged);
        // Reminder data is kept on the event and not on the exception, so it is taken from the
        // copy of the series.
        CBaseAlarmImpl::Copy(copy);
        return;
    }
    CEventInstance* local = FindException(date);
    if (!local) {
        local = GetException(date, TRUE);
        if (!local)
            return;
        // An exception obtained just now takes over the series' attachment mark; one that was
        // already stored keeps its own.
        if (HasStateFlags(itemstate::kHasAttachments))
            local->SetStateFlags(exceptionstate::kHasAttachments);
    }
    const bool whole = (fieldMask & changemask::kFieldWholeException) != 0;
    if (whole) {
        local->Copy(changed);
    } else {
        // The override bit travels with the value, so a change that gave up its own name clears
        // the bit here and the series' name applies again.
        if (fieldMask & changemask::kFieldName)
            local->SetName(changed.Overrides(occurrenceoverride::kName), changed.GetName());
        if (changeFlags & changemask::kChangeNotes) {
            local->SetNotesRtf(changed.Overrides(occurrenceoverride::kNotes), changed.GetNotesRtf());
            local->SetNotesText(changed.GetNotesText());
        }
        if (fieldMask & changemask::kFieldShowTimeAs)
            local->SetShowTimeAs(changed.Overrides(occurrenceoverride::kShowTimeAs), changed.GetShowTimeAs());
        if (fieldMask & (changemask::kFieldStart | changemask::kFieldEnd))
            local->SetStartEnd(changed.IsAllDay(), changed.GetStart(), changed.GetEndTime());
    }
    if (whole || (changeFlags & changemask::kChangeReminder))
        CBaseAlarmImpl::Copy(copy);
    // Needed after the field-by-field branch; a whole copy already brings the mark, since
    // ApplyUpdate passes on only exceptions that have it.
    local->SetChangeFlags(exceptionchange::kChanged);
}
