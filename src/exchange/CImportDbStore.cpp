/*
 * Writes what an import run has read into the database and turns iCalendar exceptions into
 * exceptions of the series they belong to. SaveImportedItem is the path for items: it picks the
 * target folder, looks the file's UID text up among the items this run has stored, merges the item
 * or keeps it separate, applies the reminder rules, then writes, records and counts. The index of
 * stored items grows along the way, so a series has to be saved before its exceptions for them to
 * join it.
 */
#include "exchange/CImportDbStore.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/text/StringConversions.h"
#include "core/windowing/ColorShades.h"
#include "db/CDbStatus.h"
#include "dbman/CDbManagerBase.h"
#include "items/IDbUserDirectory.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ImportFolders.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CCategoryObj.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CKeptReminderStates.h"
#include "items/CLoadItemParams.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "procs/DbEventForEdit.h"
#include "procs/DbFolderCheck.h"
#include "richtext/RichTextConversion.h"
#include "exchange/ImportConstants.h"

#include <memory>

using namespace importvalue;

namespace {

constexpr int kMaxSourceNameInFolderName = 240;
constexpr int kMaxEventsOnlyNotesLength = 4096;
// Cleared as one group when a reminder is switched off, so that no snooze or don't-show setting
// outlives the reminder.
constexpr DWORD kReminderStateFlags = reminderflag::kOn | reminderflag::kSnoozed | reminderflag::kDontShowIfOver;
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057);

// The index compares keys exactly, so lookups and entries must both go through this form: "ABC-1"
// and "abc-1" meet as "abc-1".
std::u16string UidKey(const CString& uid)
{
    std::u16string key(uid.GetString(), size_t(uid.GetLength()));
    platform::MakeLower(key);
    return key;
}

// The occurrence of a series the pattern puts on or before the date; false when there is none.
bool OccurrenceOnOrBefore(const CEventObj& series, const COleDateTime& date, COleDateTime& occurrence)
{
    // The search starts at the beginning of the day, so that an occurrence on the date itself is
    // found. If the result lies after the date or before the series' start, the occurrence before
    // it is taken, and the answer is whether there is one.
    const COleDateTime next = series.GetNextOccurrence(GetDatePart(date));
    if (next <= date && !(next < series.GetStartDate())) {
        occurrence = next;
        return true;
    }
    return series.GetPreviousOccurrence(next, occurrence);
}

// Whether an event is over: a single one when it has ended; a series with an end when its last
// occurrence has ended. A series without an end never is.
bool IsEventOver(const CEventObj& event, const COleDateTime& now)
{
    if (!event.IsRecurring())
        return event.GetEndTime() < now;
    if (!event.HasEnd())
        return false;
    COleDateTime last, start, end;
    // The end date only bounds the pattern: a Monday series ending on a Wednesday has its last
    // occurrence two days earlier, and the end of that one is compared. If it cannot be worked
    // out, the event counts as not over.
    if (!OccurrenceOnOrBefore(event, event.GetEndDate(), last) || !event.GetOccurrenceTimes(last, start, end))
        return false;
    return end < now;
}

bool IsTaskOver(const CTaskObj& task, const COleDateTime& now)
{
    // One day is added so that the due day itself still counts as open: a task due on the 10th is
    // over once the 11th has begun. Without a due date the reminder time decides.
    if (task.HasDueDate())
        return task.GetDueDate() + COleDateTimeSpan(1, 0, 0, 0) < now;
    return task.GetRealReminderTime() < now;
}

// The instance date of the series' occurrence that an exception names: a UTC date-time in the
// series' start zone (all-day series take it as it is), or for a DATE the occurrence on that day.
// False when it names none.
bool SeriesInstanceDate(const CEventObj& series, const COleDateTime& given, int isException, COleDateTime& instance)
{
    if (isException == importexception::kByDate) {
        const COleDateTime day = GetDatePart(given);
        // The first occurrence from that day on; if it falls on another day, the pattern has none
        // on the day given.
        instance = series.GetNextOccurrence(day);
        return IsSameDate(instance, day);
    }
    instance = given;
    if (series.IsAllDay())
        return true;
    // Instance dates are compared in the series' start zone: 08:00 UTC has to become 10:00 in a
    // zone two hours ahead before it can match an occurrence.
    return UtcToZoneTime(&series.GetStartZone(), &instance);
}

} // namespace

CImportDbStore::CImportDbStore(CImportInfoICAL& context, CDbManagerBase& manager, const IDbUserDirectory& users,
                               CDbTransaction& transaction, const CString& userName)
    : m_context(context), m_manager(manager), m_writer(manager), m_users(users), m_transaction(transaction), m_userName(userName),
      m_started(GetCurrentDateTime())
{
}

HRESULT CImportDbStore::WriteCategory(CCategoryObj& category)
{
    try {
        m_manager.SaveCategoryIn(m_transaction, category, 0);
    } catch (CDbStatus* status) {
        // The status is thrown as a pointer, so it is deleted here once its code has been read.
        const HRESULT code = status->GetCode();
        delete status;
        return code;
    }
    return S_OK;
}

const CBaseObjInfo* CImportDbStore::FindImportedItem(const CString& uid) const
{
    return uid.IsEmpty() ? nullptr : FindByKey(UidKey(uid));
}

const CBaseObjInfo* CImportDbStore::FindByKey(const std::u16string& key) const
{
    const auto found = m_importedIndex.find(key);
    return found == m_importedIndex.end() ? nullptr : found->second;
}

// A nonzero entry in m_targetFolders was given with the run or left there by CreateTargetFolder,
// so at most one folder per kind is made. On 0 SaveImportedItem stores nothing.
int CImportDbStore::TargetFolder(int kind)
{
    switch (kind) {
    case itemkind::kEvent:
        return m_context.m_targetFolders[importslot::kCalendar] ? int(m_context.m_targetFolders[importslot::kCalendar])
                                                          : CreateTargetFolder(importslot::kCalendar, foldertype::kEvents);
    case itemkind::kContact:
        return m_context.m_targetFolders[importslot::kContacts] ? int(m_context.m_targetFolders[importslot::kContacts])
                                                          : CreateTargetFolder(importslot::kContacts, foldertype::kContacts);
    case itemkind::kTask:
        return m_context.m_targetFolders[importslot::kTasks] ? int(m_context.m_targetFolders[importslot::kTasks])
                                                       : CreateTargetFolder(importslot::kTasks, foldertype::kTasks);
    default:
        return 0;
    }
}

int CImportDbStore::CreateTargetFolder(int slot, int folderType)
{
    // Indexed by slot, so the order has to match the importslot values.
    static const char16_t* const kNames[] = {u"Contacts (%s)", u"Calendar (%s)", u"Tasks (%s)"};
    CString name;
    name.Format(kNames[slot], m_context.m_sourceName.Left(kMaxSourceNameInFolderName).GetString());

    const int folderUid =
        CreateImportFolder(m_manager, m_transaction, int(m_context.m_parentFolders[slot]), name, folderType, kNoColor);
    if (folderType == foldertype::kEvents)
        DbExec_U_FOLDERCHECK(&m_manager.GetConnection(), &m_transaction, kCalendarSection, folderUid, 1);
    ++m_context.m_newFolderCount;
    m_context.m_targetFolders[slot] = UINT(folderUid);
    return folderUid;
}

// Adds the item's data to the stored series as one more exception and, only when that worked,
// overwrites the item with the series. Saving the item then updates the series under its own uid.
CImportDbStore::Merge CImportDbStore::MergeIntoSeries(CEventObj& item, const CBaseObjInfo& record,
                                                     const COleDateTime& instanceDate, int isException,
                                                     DWORD overrideFlags, COleDateTime& instance)
{
    CEventObj series(record.m_uid);
    series.SetCurrentUser(m_userName);
    CLoadItemParams request; // with every stored exception
    // Read inside the run's transaction, because the series was written there and is not committed
    // yet. Loading it afresh also brings the exceptions merged before this one.
    DbLoadEventForEdit(&m_manager.GetConnection(), &m_transaction, series, &request);
    if (!series.IsRecurring())
        return Merge::Nothing;
    if (!SeriesInstanceDate(series, instanceDate, isException, instance))
        return isException == importexception::kByDate ? Merge::Separate : Merge::Nothing;
    if (!series.IsOccurrenceDate(instance))
        return Merge::Separate;
    if (series.FindException(instance))
        return Merge::Nothing;
    CEventInstance exception;
    if (!item.CalcOccurrenceTimes(exception, instance)) {
        QLOG_ERROR(1, item.GetStoredName());
        return Merge::Nothing;
    }
    exception.SetInstanceDate(instance);
    // The first argument says whether the exception overrides the series' value. For the texts
    // overrideFlags decides; show-time-as and priority are compared with the series, so equal
    // values are not marked as overrides.
    exception.SetName((overrideFlags & occurrenceoverride::kName) != 0, item.GetStoredName());
    exception.SetLocation((overrideFlags & occurrenceoverride::kLocation) != 0, item.GetLocation());
    exception.SetNotesRtf((overrideFlags & occurrenceoverride::kNotes) != 0, item.GetNotesRtf());
    exception.SetShowTimeAs(item.GetShowTimeAs() != series.GetShowTimeAs(), item.GetShowTimeAs());
    exception.SetPriority(item.GetPriority() != series.GetPriority(), item.GetPriority());
    if (series.InsertException(exception) < 0)
        return Merge::Nothing;
    item.Copy(series);
    return Merge::Merged;
}

void CImportDbStore::ApplyReminderRules(CBaseObj& item)
{
    // Set when a former copy's state was taken over, so that the last step leaves its reminder
    // time alone.
    bool tookKeptState = false;
    CBaseAlarmImpl* alarm = item.GetAlarm();
    if (!alarm)
        return;
    CEventObj* event = item.AsEvent();
    if (m_context.m_eventsOnly && event) {
        if (!event->GetNotesRtf().IsEmpty()) {
            CStringA plain;
            // Notes that cannot be converted are logged and stay as they were read.
            if (RtfToPlainText(event->GetNotesRtf().GetString(), plain, false))
                event->SetNotesText(Utf8ToWide(plain.GetString()), kMaxEventsOnlyNotesLength);
            else
                QLOG_ERROR(kInvalidArgument, event->GetStoredName());
        }
        if (m_keptReminders) {
            // The former copy is found by checksum, computed only after the notes conversion
            // above, so the event is compared in the form in which it will be stored.
            if (const CReminderInfo* kept = m_keptReminders->Take(event->ComputeCrc())) {
                alarm->Copy(*kept);
                tookKeptState = true;
            }
        }
        // Comes after the kept state was copied, so the run's own spans win over it. With no spans
        // the reminder is set to off.
        if (m_context.m_overrideReminders) {
            const bool any = m_context.m_reminderSpans.GetSize() > 0;
            alarm->SetReminder(any, any ? &m_context.m_reminderSpans : nullptr);
            alarm->SetDontShowIfOver(m_context.m_dontShowWhenOver ? TRUE : FALSE);
        }
    }
    const COleDateTime& now = m_started;
    // A reminder goes off when the run imports none, when the item's own is not on, or when past
    // ones are to be switched off and the item is over. Only events and tasks are judged as over.
    bool off = !m_context.m_importReminders || !alarm->IsReminderOn();
    if (!off && m_context.m_switchOffPastReminders) {
        if (event)
            off = IsEventOver(*event, now);
        else if (const CTaskObj* task = item.AsTask())
            off = IsTaskOver(*task, now);
    }
    if (off)
        alarm->SetReminderFlags(alarm->GetReminderFlags() & ~kReminderStateFlags);
    // Reminders that fell due before the import started do not fire for a new item.
    if (item.GetUid() == 0 && !tookKeptState)
        alarm->SetLatestReminderTime(now);
}

// New events and merged series both go through UpdateEvent: occurrence is null for a new event and
// the date of the added exception for a merged series.
void CImportDbStore::Save(CBaseObj& item, const COleDateTime* occurrence)
{
    if (CTaskObj* task = item.AsTask())
        m_writer.InsertTask(&m_transaction, task);
    else if (CContactObj* contact = item.AsContact())
        m_writer.InsertContact(&m_transaction, contact);
    else if (CEventObj* event = item.AsEvent())
        m_writer.UpdateEvent(&m_transaction, event, occurrence);
}

// Runs after Save, since MergeIntoSeries later loads the series by the uid read here. Items
// without a UID text all meet at the empty key, where the first one stays; no lookup asks for that
// key.
void CImportDbStore::Remember(const CBaseObj& item, CString&& uidText, std::u16string&& key)
{
    CBaseObjInfo& record = m_imported.emplace_back();
    record.m_uid = item.GetUid();
    record.m_kind = item.GetKind();
    record.m_flag = item.IsRecurring() ? 1 : 0;
    record.m_text = std::move(uidText);
    m_importedIndex.emplace(std::move(key), &record);
}

// A new series counts itself and its exceptions, a merge only the exception it adds: a series
// stored with two exceptions adds 3, a later merge 1, which makes 4.
void CImportDbStore::Count(const CBaseObj& item, bool merged)
{
    if (m_context.m_storedItemCount < 0)
        m_context.m_storedItemCount = 0;
    ++m_context.m_storedItemCount;
    if (const CEventObj* event = item.AsEvent(); event && !merged)
        m_context.m_storedItemCount += event->GetExceptionCount();
    if (m_context.m_storedItemCount == 1 && !merged) {
        m_context.m_firstItemKind = item.GetKind();
        m_context.m_firstItemFolder = item.GetFolderUid();
        m_context.m_firstItemUid = item.GetUid();
    }
}

void CImportDbStore::SaveImportedItem(CBaseObj& item, const COleDateTime& instanceDate, int isException,
                                      DWORD overrideFlags)
{
    if (m_context.m_eventsOnly && !item.AsEvent()) {
        QLOG_ERROR(HRESULT(item.GetKind()), CString());
        return;
    }
    const int folder = TargetFolder(item.GetKind());
    if (folder == 0)
        return;
    item.SetFolderUid(folder);
    // Taken before the item's own text is cleared; from here on uidText serves the lookup, the log
    // and the record.
    CString uidText = item.GetGuid();
    item.SetGuid(CString());
    item.SetUsers(FALSE, m_users, m_userName, m_userName, CStringArray());

    // The lower-cased UID text is made once: the lookup and the record of a new item both take it.
    std::u16string key = uidText.IsEmpty() ? std::u16string() : UidKey(uidText);
    const CBaseObjInfo* found = uidText.IsEmpty() ? nullptr : FindByKey(key);
    // Reads uidText by reference, so it must not be called after Remember has moved the text away.
    const auto logText = [&] { return uidText + u" " + item.GetStoredName(); };
    CEventObj* event = item.AsEvent();
    // Separate is the default: a path that neither merges nor returns stores the item on its own,
    // and so do the two logged cases below.
    Merge merge = Merge::Separate;
    COleDateTime occurrence;
    if (found && isException != importexception::kNone && found->m_flag && event) {
        merge = MergeIntoSeries(*event, *found, instanceDate, isException, overrideFlags, occurrence);
        if (merge == Merge::Nothing)
            return;
    } else if (found) {
        // An exception of an item that does not recur, or a second item of the same UID in one run.
        QLOG_ERROR(0, logText());
    } else if (isException != importexception::kNone) {
        // The series is not part of the run.
        GetAppLog()->LogError(0, logText(), CString(), kWarningLevel, __FILE__, __LINE__);
    }
    const bool merged = merge == Merge::Merged;
    // A merged item is the stored series, whose reminders went through these rules when it was
    // first saved.
    if (!merged)
        ApplyReminderRules(item);
    Save(item, merged ? &occurrence : nullptr);
    // The first item stored under a UID stays on record, so later exceptions keep joining that
    // one.
    if (!found)
        Remember(item, std::move(uidText), std::move(key));
    Count(item, merged);
}
