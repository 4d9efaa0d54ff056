/*
 * Sends events and the exceptions of a series to their stored procedures and takes the returned
 * stamps back into the objects. A save works out the stored times, checks the start zone, writes
 * the notes and then binds the row, because the notes' blob ids are among the parameters. Uid and
 * stamps are set only after the procedure has returned, so a throw leaves them as they were. The
 * insert of an event yields the uid under which its exceptions are stored and removed. The
 * removals take no object and hand the new stamp to the caller.
 */
#include "procs/DbEventWriters.h"

#include "core/dates/SupportTimeZone.h"
#include "core/text/StringConversions.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CEventObj.h"
#include "procs/DbItemNotes.h"
#include "procs/DbItemWriterValues.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/DomainWidths.h"

namespace {

constexpr int kEventNotesKept = 4096;
// Set only by the full row update; the insert and the bare V_UPDATE call leave the event's load
// flags alone.
constexpr DWORD kEventRowWritten = 0x00100000;
constexpr DWORD kExceptionSaved = 0x20000000 | 0x40000000;

// All-day values are kept as given and timed ones are in UTC, so a pair can be read correctly only
// together with the ALLDAY column sent beside it.
struct StoredTimes {
    COleDateTime start;
    COleDateTime end;
};

StoredTimes ToStoredTimes(BOOL allDay, const COleDateTime& start, const COleDateTimeSpan& duration)
{
    // Midnight must not be shifted: at UTC+1 a day starting at 00:00 would be stored as 23:00 of
    // the day before.
    if (allDay)
        return {start, start + duration};
    const COleDateTime utcStart = LocalToUtcDateTime(start);
    // A moment without length ends where it starts: its end needs no conversion of its own.
    if (start.GetStatus() == COleDateTime::valid && duration.GetStatus() == COleDateTimeSpan::valid &&
        double(duration) == 0.0)
        return {utcStart, utcStart};
    // The duration is added in local time and the end converted by itself, so the wall clock time
    // of the end survives a clock change. A start at 22:00 (UTC+1) lasting one day, with the
    // clocks going to UTC+2 overnight, is stored as 21:00 to 20:00 of the next day, 23 hours
    // apart.
    return {utcStart, LocalToUtcDateTime(start + duration)};
}

// Both zone records as the object holds them; the start zone must have a standard name.
void CheckStartZone(const EventTimes& times, DbCallSite site)
{
    if (!HasZoneStandardName(&times.startZone.record))
        DbRefuseValue(u"The start zone has no standard name", site);
}

// The zone records go to their blob columns as bytes, which the engine stores as blobs: two blobs made
// through the client for every event and exception cost more than the row itself.
void AddZones(CSQLDataSetter& parameters, const EventTimes& times)
{
    // The record goes out byte for byte in its memory layout. The read for editing fails on a
    // record that is not 172 bytes long, so a change to this structure would make newly saved
    // events unreadable there.
    parameters.AddOctets(COLID_BIN_TZS, &times.startZone.record, int(sizeof times.startZone.record));
    parameters.AddOctets(COLID_BIN_TZE, &times.endZone.record, int(sizeof times.endZone.record));
    AddOptionalString(parameters, COLID_SZ_TZIDS, kName255, times.startZone.id);
    AddOptionalString(parameters, COLID_SZ_TZIDE, kName255, times.endZone.id);
    parameters.AddString(COLID_SZ_TZS, kName255, times.startZone.name);
    parameters.AddString(COLID_SZ_TZE, kName255, times.endZone.name);
}

// The columns the insert and the update share, from SZ_NAME to NOTES_TB, after their own first ones.
void AddEventRow(CSQLDataSetter& parameters, const CEventObj& event, const StoredTimes& times,
                 const DbNotesBlobs& notes)
{
    AddOptionalString(parameters, COLID_SZ_NAME, kName255, event.GetStoredName());
    AddOptionalString(parameters, COLID_SZ_LOCATION, kLocation250, event.GetLocation());
    parameters.AddLong(COLID_ALLDAY, event.IsAllDay() ? 1 : 0);
    parameters.AddDateTime(COLID_DT_START, times.start);
    parameters.AddDateTime(COLID_DT_END, times.end);
    AddZones(parameters, event.GetTimes());
    parameters.AddLong(COLID_PRIORITY, event.GetPriority());
    parameters.AddLong(COLID_STATUS, event.GetStatus());
    parameters.AddLong(COLID_FLAG_SHOWTIMEAS, event.GetShowTimeAs());
    parameters.AddLong(COLID_RECUR_FLAGS, int32_t(event.GetRecurrenceFlags()));
    parameters.AddLong(COLID_RECUR_WEEK_START, event.GetFirstDayOfWeek());
    parameters.AddLong(COLID_RECUR_SPAN, event.GetInterval());
    parameters.AddLong(COLID_RECUR_DAY, event.GetDayOfMonth());
    // The last argument is 1 when the date does not apply. A recurring event without an end sends
    // 0 here and 1 for RECUR_END, so whatever end date the object still holds does not count.
    parameters.AddDateTime(COLID_RECUR_START, event.GetStartDate(), event.IsRecurring() ? 0 : 1);
    parameters.AddLong(COLID_RECUR_END_COUNT, event.GetOccurrenceCount());
    parameters.AddDateTime(COLID_RECUR_END, event.GetEndDate(), event.HasEnd() ? 0 : 1);
    AddNotesBlobs(parameters, notes);
}

// The halves are compared exactly: stamps a single 100 ns tick apart are different moments and get
// a conversion each.
bool IsSameMoment(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The two stamps a procedure returns (UTC) in local time. They are mostly one moment (the row and the
// item stamped by the same call), whose conversion is not repeated.
struct LocalStamps {
    FILETIME modified;
    // The stamp of the row itself: DT_MODIFIED_E for an event, DT_MODIFIED_X for an exception.
    FILETIME other;
};

LocalStamps ReadLocalStamps(const CSQLDataGetter& row, int otherColumnId)
{
    const FILETIME stored = row.GetFileTime(COLID_DT_MODIFIED);
    const FILETIME storedOther = row.GetFileTime(otherColumnId);
    const FILETIME modified = UtcToLocalFileTime(stored);
    return {modified, IsSameMoment(stored, storedOther) ? modified : UtcToLocalFileTime(storedOther)};
}

// Sends every column from the object, whichever change led here, so the event must be completely
// loaded before it is saved; a field left at its default would be sent as the new value.
void UpdateEventRow(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, const CString* modifier)
{
    const StoredTimes times = ToStoredTimes(event.IsAllDay(), event.GetStart(), event.GetDuration());
    CheckStartZone(event.GetTimes(), QDB_SITE);
    const DbNotesBlobs notes = WriteItemNotes(db, tr, event, kEventNotesKept, QDB_SITE);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, event.GetUid());
    parameters.AddLong(COLID_UIDFOLDER, event.GetFolderUid());
    parameters.AddString(COLID_SZ_USER_OWNER, kSysName31, event.GetUserOwner());
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, kSysName31, modifier ? *modifier : CString());
    parameters.AddLong(COLID_FLAG_ACCESS, DbAccessFlag(event));
    parameters.AddLong(COLID_FLAG_LOCKED, DbLockedFlag(event));
    AddEventRow(parameters, event, times, notes);
    // The notes always count as carried here, unlike an exception's, whose flag follows the change
    // flags.
    parameters.AddLong(COLID_F_NOTES, 1);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED_E);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "U_EVENT", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    const LocalStamps stamps = ReadLocalStamps(row, COLID_DT_MODIFIED_E);
    event.SetModified(stamps.modified);
    event.SetEventModified(stamps.other);
    event.SetLoadFlags(kEventRowWritten);
}

// The occurrence's place in its series (UTC for a timed exception): its instance date, taken in the
// series' start zone, and the series' duration.
StoredTimes InstanceBounds(const CEventObj& series, const CEventInstance& exception, DbCallSite site)
{
    COleDateTime start = exception.GetInstanceDate();
    // The exception's own all-day state decides, not the series'. The duration is added after the
    // conversion: an instance at 10:00 in a UTC+2 zone with a one hour series gives 08:00 to 09:00
    // UTC, even when the exception itself was moved to 14:00.
    if (!exception.IsAllDay() && !ZoneTimeToUtc(&series.GetStartZone(), &start))
        DbRefuseValue(u"The instance date cannot be converted in the series' zone", site);
    return {start, start + series.GetDuration()};
}

// The exception's notes: its plain text follows its RTF when it overrides the notes and is emptied when
// it does not; the blobs are written only when the save carries the notes.
DbNotesBlobs ExceptionNotes(CDbDataBase* db, CDbTransaction* tr, CEventInstance& exception, bool notesFlag,
                            DbCallSite site)
{
    const bool overrides = exception.Overrides(occurrenceoverride::kNotes);
    const CStringA& rtf = exception.GetNotesRtf();
    CStringA text;
    // An exception that overrides the notes with empty RTF takes neither branch and keeps the
    // plain text it had.
    if (overrides && !rtf.IsEmpty()) {
        text = ConvertNotesToText(rtf, site);
        exception.SetNotesText(Utf8ToWide(text.GetString()));
    } else if (!overrides) {
        exception.SetNotesText(CString());
    }
    DbNotesBlobs blobs;
    // With overriding RTF but no notes flag the plain text is still refreshed, while no blob is
    // written; the ids then go out together with F_NOTES 0.
    if (notesFlag && overrides && !rtf.IsEmpty())
        blobs = WriteNotesBlobs(db, tr, rtf, text, site);
    // Overridden notes are sent as blob ids even when none was written: zero ids that say "no notes".
    blobs.rtfNull = !overrides && rtf.IsEmpty();
    blobs.textNull = !overrides && blobs.textNull;
    return blobs;
}

// A null pointer means that the caller does not want the stamp.
void ReadModifiedInto(const CSQLDataGetter& row, FILETIME* modified)
{
    if (modified != nullptr)
        *modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
}

} // namespace

void DbExec_I_EVENT(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, const CString* user)
{
    const StoredTimes times = ToStoredTimes(event.IsAllDay(), event.GetStart(), event.GetDuration());
    // The limits are compared with the times as stored, so a timed event is judged after its shift
    // to UTC. A time exactly on a limit is accepted.
    if (times.start < DbEarliestStoredDate() || DbLatestStoredDate() < times.end ||
        times.start.GetStatus() != COleDateTime::valid || times.end.GetStatus() != COleDateTime::valid)
        DbRefuseValue(u"The event's times lie outside the stored range", QDB_SITE);
    const bool named = user != nullptr && !user->IsEmpty();
    CString deletedBy;
    // An event can be inserted already deleted. The deletion then needs a name, so the
    // connection's user stands in when none was passed, whereas the creator is left empty in that
    // case.
    if (event.HasStateFlags(itemstate::kDeleted))
        deletedBy = named ? *user : db->GetUser();
    CheckStartZone(event.GetTimes(), QDB_SITE);
    const DbNotesBlobs notes = WriteItemNotes(db, tr, event, kEventNotesKept, QDB_SITE);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDFOLDER, event.GetFolderUid());
    parameters.AddString(COLID_SZ_USER_OWNER, kSysName31, event.GetUserOwner());
    AddOptionalString(parameters, COLID_SZ_USER_CREATED, kSysName31, named ? *user : CString());
    AddOptionalString(parameters, COLID_SZ_USER_DELETED, kSysName31, deletedBy);
    parameters.AddLong(COLID_FLAG_ACCESS, DbAccessFlag(event));
    parameters.AddLong(COLID_FLAG_LOCKED, DbLockedFlag(event));
    parameters.AddString(COLID_GUID, kGuid250, event.GetGuid());
    AddEventRow(parameters, event, times, notes);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    row.AddDateTimeColumn(COLID_DT_MODIFIED_E);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "I_EVENT", &parameters, row, QDB_SITE);
    // Must be set before exceptions of a new series are saved, since they are stored under this
    // uid.
    event.SetUid(row.GetLong(COLID_UID));
    const LocalStamps stamps = ReadLocalStamps(row, COLID_DT_MODIFIED_E);
    event.SetCreated(stamps.modified);
    event.SetModified(stamps.modified);
    event.SetEventModified(stamps.other);
}

// Chooses the cheapest sufficient write. Field bits 0x7F0 or change bits 0xF13 send the whole row;
// anything else calls V_UPDATE with the uid alone, which leaves the object's stamps unchanged.
// Change flags 0x20 alone lead to V_UPDATE, while 0x08, or any mix within 0xC8, without field bits
// writes nothing.
void DbExec_U_EVENT(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags,
                    const CString* modifier)
{
    if ((fieldMask & 0x7F0) != 0 || (changeFlags & 0xF13) != 0)
        UpdateEventRow(db, tr, event, modifier);
    else if (fieldMask != 0 || (changeFlags & ~DWORD(0xC8)) != 0)
        DbExec_V_UPDATE(db, tr, event.GetUid());
}

void DbExec_I_EVENTX(CDbDataBase* db, CDbTransaction* tr, CEventObj& series, CEventInstance& exception,
                     DWORD fieldMask, DWORD changeFlags, const CString* modifier)
{
    if ((fieldMask & 0x7F3) == 0 && (changeFlags & 0x1) == 0)
        DbExec_V_UPDATE(db, tr, series.GetUid());
    const StoredTimes bounds = InstanceBounds(series, exception, QDB_SITE);
    const StoredTimes times = ToStoredTimes(exception.IsAllDay(), exception.GetStart(), exception.GetDuration());
    CheckStartZone(exception.GetTimes(), QDB_SITE);
    const bool notesFlag = (changeFlags & 0x1) != 0;
    const DbNotesBlobs notes = ExceptionNotes(db, tr, exception, notesFlag, QDB_SITE);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, series.GetUid());
    // The instance date goes out unconverted, as it does in D_EVENTX. It names the occurrence's
    // original place and stays the same when the exception is moved; only DT_START and DT_END
    // follow the move.
    parameters.AddDateTime(COLID_DT_INSTANCE, exception.GetInstanceDate());
    parameters.AddDateTime(COLID_DT_INST_START, bounds.start);
    parameters.AddDateTime(COLID_DT_INST_END, bounds.end);
    // A value the exception does not override is marked absent. One that changes only the name
    // sends 0 here and 1 for location, priority and show-time-as; status, times and zones have no
    // such mark and are always sent.
    parameters.AddString(COLID_SZ_NAME, kName255, exception.GetName(),
                         exception.Overrides(occurrenceoverride::kName) ? 0 : 1);
    parameters.AddString(COLID_SZ_LOCATION, kLocation250, exception.GetLocation(),
                         exception.Overrides(occurrenceoverride::kLocation) ? 0 : 1);
    parameters.AddLong(COLID_FLAG_DELETED, exception.IsDeleted() ? 1 : 0);
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, kSysName31, modifier ? *modifier : CString());
    parameters.AddLong(COLID_ALLDAY, exception.IsAllDay() ? 1 : 0);
    parameters.AddDateTime(COLID_DT_START, times.start);
    parameters.AddDateTime(COLID_DT_END, times.end);
    AddZones(parameters, exception.GetTimes());
    parameters.AddLong(COLID_PRIORITY, exception.GetPriority(), exception.Overrides(occurrenceoverride::kPriority) ? 0 : 1);
    parameters.AddLong(COLID_STATUS, exception.GetStatus());
    parameters.AddLong(COLID_FLAG_SHOWTIMEAS, exception.GetShowTimeAs(),
                       exception.Overrides(occurrenceoverride::kShowTimeAs) ? 0 : 1);
    AddNotesBlobs(parameters, notes);
    parameters.AddLong(COLID_F_NOTES, notesFlag ? 1 : 0);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED_X);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "I_EVENTX", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    const LocalStamps stamps = ReadLocalStamps(row, COLID_DT_MODIFIED_X);
    // Saving an exception also changes the stamp of the item it belongs to, so the series takes
    // DT_MODIFIED and the exception its own row's stamp.
    series.SetModified(stamps.modified);
    exception.SetModified(stamps.other);
    exception.SetChangeFlags(kExceptionSaved);
}

void DbExec_D_EVENTXS(CDbDataBase* db, CDbTransaction* tr, int uid, BOOL removeAll, FILETIME* modified)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    // Reduced to 1 or 0, since a BOOL may hold any non-zero value for true.
    parameters.AddLong(COLID_FLAGS, removeAll ? 1 : 0);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "D_EVENTXS", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    // No series object is at hand here, so a loaded one keeps its old modification time unless the
    // caller passes this stamp on to it.
    ReadModifiedInto(row, modified);
}

void DbExec_D_EVENTX(CDbDataBase* db, CDbTransaction* tr, int uid, const COleDateTime& instanceDate,
                     FILETIME* modified)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    // Must be the instance date the exception was saved with, not the start it was moved to.
    parameters.AddDateTime(COLID_DT_INSTANCE, instanceDate);
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, kSysName31, CString());
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "D_EVENTX", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    ReadModifiedInto(row, modified);
}
