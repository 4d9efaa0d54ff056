// The sync log's lines of a session: the dump of one record (as read, or as an operation touches it),
// the session's header and summary, and the count of locally changed records. Support tools line the
// two sides of a record up by these lines, so their formats never change. Names, notes and category
// names of items are the user's data: they appear in the dumps only in the diagnostic mode.
#include "sync/CSyncManBase.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesSync.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CBaseRecurrenceImpl.h"
#include "items/CCategoryMan.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "sync/CSyncStorageBase.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/SyncDiagnosticMode.h"
#include "sync/SyncLog.h"

namespace {

// These bits belong to different flag words: the deleted bit to an exception's state, the
// recurring and task bits to an item's state, the end bit to the recurrence's flags, and the three
// override bits go to CEventInstance::Overrides.
constexpr DWORD kDeletedOccurrence = 0x10000000;
constexpr DWORD kRecurring = 0x1;
constexpr DWORD kPatternHasEnd = 0x2000000;
constexpr DWORD kOverrideName = 0x20;
constexpr DWORD kOverrideNotes = 0x40;
constexpr DWORD kOverrideLocation = 0x80;
constexpr DWORD kTaskHasDue = 0x100;
constexpr DWORD kTaskHasStart = 0x200;
constexpr DWORD kTaskHasCompleted = 0x400;
// Half a second as a fraction of a day: 0.5 / 86400.
constexpr double kDumpHalfSecond = 5.787037037037037e-6;

// The user's own texts: kept out of the log unless the diagnostic mode asks for them.
CString DumpUserText(const CString& text) { return IsSyncDiagnosticMode() ? text : CString(); }

// A zero date means no date and prints as zeros of the same width, so the field has 15 characters
// either way, as in 20240305-143000.
CString DumpDateTime(const COleDateTime& date)
{
    if (date.m_dt == 0.0)
        return u"00000000-000000";
    return date.Format(u"%Y%m%d-%H%M%S");
}

CString DumpDate(const COleDateTime& date)
{
    if (date.m_dt == 0.0)
        return u"00000000";
    return date.Format(u"%Y%m%d");
}

// A line break would split a record over several log lines. Each character is replaced singly, so
// CR LF turns into two spaces.
CString DumpOneLine(const CString& text)
{
    std::u16string flat = text.GetString();
    for (char16_t& c : flat) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return CString(flat.c_str());
}

CString DumpQuoted(const CString& text) { return u"\"" + text + u"\""; }

bool IsDeleteAction(BYTE action) { return action == 3 || action == 13; }

// An action and the same action plus 10 share a letter, so 2 and 12 both print M.
const char16_t* ActionMarker(BYTE action)
{
    switch (action) {
    case 1:
    case 11:
        return u"A,";
    case 2:
    case 12:
        return u"M,";
    case 3:
    case 13:
        return u"D,";
    case 0:
        return u"#,";
    case 4:
        return u"-,";
    default:
        return u"?,";
    }
}

CString EventFields(const CEventObj& event)
{
    CEventObj& e = const_cast<CEventObj&>(event);
    const CBaseAlarmImpl* alarm = e.GetAlarm();
    const CBaseRecurrenceImpl* recurrence = e.GetRecurrence();
    const bool recurring = event.HasStateFlags(kRecurring);
    const DWORD recurrenceFlags = recurrence ? recurrence->GetRecurrenceFlags() : 0;
    // Only the first reminder is printed, with the number of them all: reminders of 15 and 60
    // minutes with the reminder flag set give {1:15:2}.
    const int spanCount = alarm ? alarm->GetReminderSpans().GetSize() : 0;
    const int firstSpan = spanCount > 0 ? SyncSpanMinutes(alarm->GetReminderSpans()[0]) : 0;
    // Pattern dates are taken only from an item flagged as recurring, and the end only when the
    // pattern has one; otherwise zeros are printed.
    const COleDateTime patternStart = recurring && recurrence ? recurrence->GetStartDate() : COleDateTime(0.0);
    const COleDateTime patternEnd = recurring && recurrence && (recurrenceFlags & kPatternHasEnd)
                                        ? recurrence->GetEndDate()
                                        : COleDateTime(0.0);
    CString text;
    // The temporary strings behind GetString() live until this whole statement ends, which is just
    // long enough for Format to read them.
    text.Format(u",[%s:%d],{%d:%d:%d},%d,%d,(%d:%#010x:%s:%s:%d),", DumpDateTime(event.GetStart()).GetString(),
                SyncSpanMinutes(event.GetDuration()), alarm && (alarm->GetReminderFlags() & 1) ? 1 : 0, firstSpan,
                spanCount, int(event.GetPriority()), int(event.GetShowTimeAs()), recurring ? 1 : 0, recurrenceFlags,
                DumpDateTime(patternStart).GetString(), DumpDateTime(patternEnd).GetString(),
                event.GetExceptionCount());
    return text + DumpQuoted(DumpUserText(event.GetLocation()));
}

CString TaskFields(const CTaskObj& task)
{
    CTaskObj& t = const_cast<CTaskObj&>(task);
    const CBaseAlarmImpl* alarm = t.GetAlarm();
    const CBaseRecurrenceImpl* recurrence = t.GetRecurrence();
    const DWORD flags = task.GetStateFlags();
    const bool recurring = task.HasStateFlags(kRecurring);
    const DWORD recurrenceFlags = recurrence ? recurrence->GetRecurrenceFlags() : 0;
    const bool reminder = alarm && (alarm->GetReminderFlags() & 1);
    const COleDateTime zero(0.0);
    CString text;
    // Each date is printed only when its flag is set; a value left behind a cleared flag shows as
    // zeros. The reminder date depends in the same way on the reminder bit.
    text.Format(u",%s,%s,%s,%d,%s,%d,%d,%#010x,%s,%s",
                DumpDateTime((flags & kTaskHasDue) ? task.GetDueDate() : zero).GetString(),
                DumpDateTime((flags & kTaskHasStart) ? task.GetTaskStartDate() : zero).GetString(),
                DumpDateTime((flags & kTaskHasCompleted) ? task.GetCompletedDate() : zero).GetString(),
                reminder ? 1 : 0, DumpDateTime(reminder ? alarm->GetReminderDate() : zero).GetString(),
                int(task.GetPriority()), recurring ? 1 : 0, recurrenceFlags,
                DumpDateTime(recurring && recurrence ? recurrence->GetStartDate() : zero).GetString(),
                DumpDateTime(recurring && recurrence && (recurrenceFlags & kPatternHasEnd) ? recurrence->GetEndDate()
                                                                                            : zero)
                    .GetString());
    return text;
}

// {} says the exception has no value of its own for this field. A pair of quotes says it has one,
// even if that is empty or hidden because the diagnostic mode is off.
CString OverridePart(const CEventInstance& exception, DWORD flag, const CString& value)
{
    if (!exception.Overrides(flag))
        return u",{}";
    return u"," + DumpQuoted(DumpUserText(DumpOneLine(value)));
}

void WriteDumpLine(CLogMan* log, const CString& text, int level, const char* sourceFile, int sourceLine)
{
    log->WriteLine(text, level, sourceFile, sourceLine, FALSE, TRUE);
}

} // namespace

// A span is held as a fraction of a day and may fall a hair short of a whole minute, so half a
// second is added away from zero before the cast cuts toward zero. 14 min 59.6 s gives 15, 90 s
// gives 1, and minus 15 min gives -15.
int SyncSpanMinutes(const COleDateTimeSpan& span)
{
    const double days = double(span);
    const double rounded = days >= 0 ? days + kDumpHalfSecond : days - kDumpHalfSecond;
    return int(rounded * 1440.0);
}

namespace {

// The item part of line 2 after its record fields; readRecord: the LogReadRecord form.
CString ItemPart(const CSyncManBase& manager, const CSyncObj& record, BYTE action, bool readRecord)
{
    // An operation line stops at the deleted mark. A read record adds the stored name, unless
    // kDumpOnly is set: then the code goes on and prints the item's fields as usual.
    if (IsDeleteAction(action)) {
        if (!readRecord)
            return u",<deleted>";
        if (!(record.stateFlags & syncstate::kDumpOnly)) {
            CString text(u",<deleted>");
            if (record.item)
                text += u" " + DumpUserText(record.item->GetStoredName());
            return text;
        }
    }
    if (!record.item)
        return readRecord ? CString(u" <NULL>") : CString();
    const CBaseObj& item = *record.item;
    CString text;
    text.Format(u",%#010x,%#010x,<%#04x,%#04x>", item.GetStateFlags(), item.GetLoadFlags(), int(item.GetAccess()),
                int(item.GetSharing()));
    // Kind 3 is cast to an event and kind 6 to a task without a check, so GetKind must match the
    // class. Other kinds go straight to the name, categories and notes.
    if (item.GetKind() == 3) {
        const auto& event = static_cast<const CEventObj&>(item);
        // In a read record, a stand-alone occurrence gets its exception count and name instead of
        // the event fields, unless kDumpOnly is set; the common part below then prints the name
        // again.
        const bool standAlone =
            (record.stateFlags & syncstate::kStandAloneOccurrence) && !(record.stateFlags & syncstate::kDumpOnly);
        if (readRecord && standAlone) {
            CString part;
            part.Format(u",<NOE>,%d,", event.GetExceptionCount());
            text += part + DumpQuoted(DumpUserText(item.GetStoredName()));
        } else {
            text += EventFields(event);
        }
    } else if (item.GetKind() == 6) {
        text += TaskFields(static_cast<const CTaskObj&>(item));
    }
    CString categoryNames;
    if (manager.GetCategories())
        item.GetCategoryNames(*manager.GetCategories(), categoryNames);
    text += u"," + DumpQuoted(DumpUserText(item.GetStoredName())) + u"," + DumpQuoted(DumpUserText(categoryNames));
    text += u"," + DumpQuoted(DumpUserText(DumpOneLine(item.GetNotesText())));
    return text;
}

bool DumpFiltered(int logDetail, int level, BYTE action)
{
    // Lines at a level other than 0 are not filtered. At level 0, detail 0 drops every record,
    // 0x4000 keeps only adds, changes and deletes, and other values keep all: at 0x4000 action 4
    // is dropped and action 12 is written.
    if (level != 0)
        return false;
    if (logDetail == 0)
        return true;
    const bool changing = action == 1 || action == 2 || action == 3 || action == 11 || action == 12 || action == 13;
    return logDetail == 0x4000 && !changing;
}

} // namespace

// Writes a heading line, a line of record and item fields, and for a recurring event a line per
// exception. The progress display is fed first, so it moves on even when the filter or a missing
// log suppresses the lines.
void CSyncManBase::LogReadRecord(int level, const CString& operation, const CSyncObj& record, BYTE action,
                                 const char* sourceFile, int sourceLine)
{
    CString name;
    if (IsDeleteAction(action)) {
        name = u"<deleted>";
        if (record.item)
            name += u" " + DumpUserText(record.item->GetStoredName());
    } else if (record.item) {
        name = DumpUserText(record.item->GetStoredName());
    }
    ShowProgressItem(name);
    CLogMan* log = GetSyncLog();
    if (!log || DumpFiltered(logDetail, level, action))
        return;
    CString first;
    first.Format(u"%s %s", operation.GetString(), name.GetString());
    log->WriteLine(first, level, sourceFile, sourceLine, level != 0, TRUE);

    CString fields;
    fields.Format(u"%#010x,%s,%#010x,{%#010x},(%#02d:%#02d:%#02d:%#02d),%s", record.localUid, record.id.GetString(),
                  record.stamp, record.flags, int(record.localState), int(record.localAction),
                  int(record.remoteState), int(record.remoteAction),
                  FileTimeToIsoText(record.remoteChangeTime).GetString());
    WriteDumpLine(log, ActionMarker(action) + fields + ItemPart(*this, record, action, true), level, sourceFile,
                  sourceLine);

    // The action is not asked about: a deleted recurring event still has its exceptions listed as
    // long as the record carries the item.
    if (!record.item || record.item->GetKind() != 3 || !record.item->HasStateFlags(kRecurring))
        return;
    const auto& event = static_cast<const CEventObj&>(*record.item);
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        const CEventInstance* exception = event.GetExceptionAt(i);
        // Null entries are skipped although the count in the event fields includes them, so fewer
        // lines than that count can follow.
        if (!exception)
            continue;
        CString line;
        // A deleted one-hour occurrence prints as "  D 20240305,20240305-143000:60", followed by
        // the three overrides.
        line.Format(u"  %c %s,%s:%d", (exception->GetStateFlags() & kDeletedOccurrence) ? u'D' : u' ',
                    DumpDate(exception->GetInstanceDate()).GetString(),
                    DumpDateTime(exception->GetStart()).GetString(), SyncSpanMinutes(exception->GetDuration()));
        line += OverridePart(*exception, kOverrideName, exception->GetName());
        line += OverridePart(*exception, kOverrideLocation, exception->GetLocation());
        line += OverridePart(*exception, kOverrideNotes, exception->GetNotesText());
        WriteDumpLine(log, line, level, sourceFile, sourceLine);
    }
}

// The counterpart of LogReadRecord for an operation on a record: no progress display, no exception
// lines, and the stored name of a deleted item is left out.
void CSyncManBase::LogRecordOperation(int level, const CString& operation, const CSyncObj& record, BYTE action,
                                      const char* sourceFile, int sourceLine)
{
    CString name;
    if (IsDeleteAction(action))
        name = u"<deleted>";
    else if (record.item)
        name = DumpUserText(record.item->GetStoredName());
    CLogMan* log = GetSyncLog();
    if (!log || DumpFiltered(logDetail, level, action))
        return;
    log->WriteLine(operation + u" \"" + name + u"\"", level, sourceFile, sourceLine, level != 0, TRUE);
    CString fields;
    fields.Format(u"%#010x,%s,%s,%#010x,{%#010x},(%#02d:%#02d:%#02d:%#02d),%s", record.localUid,
                  record.id.GetString(), record.guid.GetString(), record.stamp, record.flags, int(record.localState),
                  int(record.localAction), int(record.remoteState), int(record.remoteAction),
                  FileTimeToIsoText(record.localChangeTime).GetString());
    WriteDumpLine(log, ActionMarker(action) + fields + ItemPart(*this, record, action, false), level, sourceFile,
                  sourceLine);
}

void CSyncManBase::LogSessionHeader(int forKind)
{
    if (forKind == 3) {
        CString line(u"Synchronize events ");
        line += direction == syncman::kToGoogle     ? u"[1-way: Quorvane to Google]"
                : direction == syncman::kFromGoogle ? u"[1-way: Google to Quorvane]"
                                                    : u"[2-way]";
        SYNC_LOG_LINE(line, 0);
        if (rangeMode == 1) {
            CString range;
            range.Format(u"all from %s", rangeStart.Format(u"%x").GetString());
            SYNC_LOG_LINE(u"Appointment Range: " + range, 0);
        } else if (rangeMode == 2) {
            CString range;
            range.Format(u"from %s to %s", rangeStart.Format(u"%x").GetString(), rangeEnd.Format(u"%x").GetString());
            SYNC_LOG_LINE(u"Appointment Range: " + range, 0);
        } else if (rangeMode == 3) {
            SYNC_LOG_LINE(u"Synchronization is disabled", 0);
        }
    } else if (forKind == 4) {
        SYNC_LOG_LINE(u"Synchronize contacts", 0);
        // The value that means disabled depends on the kind: 1 for contacts, 3 for events and
        // tasks.
        if (rangeMode == 1)
            SYNC_LOG_LINE(u"Synchronization is disabled", 0);
    } else if (forKind == 6) {
        SYNC_LOG_LINE(u"Synchronize tasks", 0);
        if (rangeMode == 3)
            SYNC_LOG_LINE(u"Synchronization is disabled", 0);
    }
}

void CSyncManBase::LogSessionSummary(CSyncCounters& local, CSyncCounters& remote)
{
    const char16_t* remoteLabel = u"";
    const char16_t* localLabel = u"";
    // The labels are padded to the same 19 characters, so the counts of both sides stand under
    // each other. Other kinds print without a label.
    if (kind == 3 || kind == 4 || kind == 6) {
        remoteLabel = kind == 3 ? u"Google Calendar:   " : kind == 4 ? u"Google Contacts:   " : u"Google Tasks:      ";
        localLabel = u"Database:          ";
    }
    if (googleStorage && googleStorage->providerType == syncside::kProviderGoogle) {
        CString requests;
        requests.Format(u"GR-%d", googleStorage->GetRequestCount());
        SYNC_LOG_LINE(requests, 0);
    }
    // The remote counters, warnings and unsent changes included, are written only when the
    // direction lets changes go to Google.
    if (direction == syncman::kFromGoogle) {
        SYNC_LOG_LINE(u" ", 0);
    } else {
        CString line;
        // Formatted first but written last, after warnings and errors. %-4d pads on the right, so
        // 7 takes four characters like 1234.
        line.Format(u"%sAdded: %-4d Updated: %-4d Deleted: %-4d", remoteLabel, remote.added,
                    remote.updated + remote.updatedOther, remote.deleted);
        if (remote.warnings != 0) {
            CString warnings;
            warnings.Format(u"%d", remote.warnings);
            SYNC_LOG_LINE(warnings, 2);
        }
        if (remote.unsent != 0 || remote.failed != 0) {
            CString counts;
            counts.Format(u"%d %d", remote.unsent, remote.failed);
            SYNC_LOG_LINE(counts, 3);
            SYNC_LOG_LINE(u" ", 0);
            SYNC_LOG_ERROR(QRVN_E_GOOGLE_UNSENT, u"Cannot send all changes to Google Calendar");
        }
        SYNC_LOG_LINE(u" ", 0);
        SYNC_LOG_LINE(line, 0);
    }
    if (direction != syncman::kToGoogle) {
        CString line;
        line.Format(u"%sAdded: %-4d Updated: %-4d Deleted: %-4d", localLabel, local.added,
                    local.updated + local.updatedOther, local.deleted);
        SYNC_LOG_LINE(line, 0);
        SYNC_LOG_LINE(u" ", 0);
    }
    // Takes the remote counts alone, whatever the direction: 2 added, 3 updated, 1 deleted and 1
    // updated otherwise give 7.
    if (googleStorage)
        googleStorage->appliedChanges = remote.added + remote.updated + remote.deleted + remote.updatedOther;
}

void CSyncManBase::CountChangedRecords()
{
    const FILETIME mark = GetSyncTime(syncside::kDatabase);
    // The two halves are joined into one number to compare. The cast comes before the shift
    // because shifting a 32-bit value by 32 is undefined.
    const uint64_t markTicks = (uint64_t(mark.dwHighDateTime) << 32) | mark.dwLowDateTime;
    int changed = 0;
    for (const CSyncObj* record : localRecords) {
        const uint64_t ticks =
            (uint64_t(record->localChangeTime.dwHighDateTime) << 32) | record->localChangeTime.dwLowDateTime;
        // A change at exactly the mark counts as changed; with a zero mark every record does.
        if (ticks >= markTicks)
            ++changed;
    }
    CString line;
    // Changed records, then all of them: 3 of 120 prints "3-120".
    line.Format(u"%d-%d", changed, int(localRecords.size()));
    SYNC_LOG_LINE(line, 0);
}
