/*
 * Fills an event for editing from the database: the series row, its categories, attachments and
 * linked items, and for a recurring event its stored occurrences. DbLoadEventForEdit sets the
 * order. The series row comes first because the later readers take the zones, folder and reminder
 * state from the event it fills; the occurrences then arrive in short form, and the ones the
 * request asks for are read in full. Series and occurrence rows share the reading of times, zones
 * and notes. Failures are thrown and leave the event partly filled.
 */
#include "procs/DbEventForEdit.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/ItemFlags.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "procs/DbEventReminderValues.h"
#include "procs/DbFolderReminderValues.h"
#include "procs/DbItemAttachments.h"
#include "procs/DbItemCategories.h"
#include "procs/DbItemRows.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/DomainWidths.h"

#include <algorithm>

namespace {

constexpr int kEditZoneTextLength = 255;
// Plain notes without rich text are kept up to this length, which is also the declared width of
// the notes column; beside rich text the plain copy is cut at the 4096 below.
constexpr int kEditEventNotesLength = 8191;
constexpr int kEventNotesKeptLength = 4096;

// Adds the zone columns ReadRowTimes needs; the caller must add the all-day, start and end columns
// itself.
void AddZoneColumns(CSQLDataGetter& row)
{
    row.AddBlobColumn(COLID_BIN_TZS);
    row.AddBlobColumn(COLID_BIN_TZE);
    for (int id : {COLID_SZ_TZIDS, COLID_SZ_TZIDE, COLID_SZ_TZS, COLID_SZ_TZE})
        row.AddStringColumn(id, kEditZoneTextLength);
}

// The times and zones of a row: both records, the end zone's name falling back to the record's own.
struct RowTimes {
    BOOL allDay = FALSE;
    COleDateTime start;
    COleDateTime end;
    TIME_ZONE_INFORMATION startZone{};
    TIME_ZONE_INFORMATION endZone{};
    CString startId, endId, startName, endName;
};

// The row must already stand on a fetched record. The zone blobs are read through the same
// connection, while the caller's row set is still open.
RowTimes ReadRowTimes(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row)
{
    RowTimes times;
    times.startZone = ReadZoneRecord(db, tr, row, COLID_BIN_TZS, kZoneRecordSizeWrong, QDB_SITE);
    times.endZone = ReadZoneRecord(db, tr, row, COLID_BIN_TZE, kZoneRecordSizeWrong, QDB_SITE);
    // Read before the two times, because ReadEventTime takes the all-day flag to interpret them.
    times.allDay = row.GetLong(COLID_ALLDAY) != 0;
    times.start = ReadEventTime(row, COLID_DT_START, times.allDay);
    times.end = ReadEventTime(row, COLID_DT_END, times.allDay);
    times.startId = row.GetString(COLID_SZ_TZIDS);
    times.endId = row.GetString(COLID_SZ_TZIDE);
    times.startName = row.GetString(COLID_SZ_TZS);
    times.endName = row.GetString(COLID_SZ_TZE);
    // An empty name for the end zone is replaced by the standard name inside its zone record; the
    // start name is passed on as read.
    if (times.endName.IsEmpty())
        times.endName = CString(times.endZone.StandardName);
    return times;
}

[[noreturn]] void ThrowRefusedEventTimes(int uid, HRESULT code, const char* file, int line)
{
    // The log entry carries the event's id in the place of a result code, so the refused event can
    // be found; the real code travels in the exception.
    GetAppLog()->LogError(HRESULT(uid), CString(u"Times refused"), CString(), 3, file, line, TRUE, TRUE);
    ThrowDbCode(code, CString(u"Stored times refused"), CString(), file, line);
}

// Keeps NULL notes apart from empty ones: present tells whether the column had a value, and when
// it is false rtf is left untouched.
void ReadEditNotes(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, CStringA& rtf, bool& present)
{
    present = row.IsNotNull(COLID_NOTES_RB);
    if (!present)
        return;
    // The size is raised to at least 1 before the cast, since a negative one would turn huge as
    // unsigned: -1 would become 4294967295.
    const std::vector<BYTE> bytes = ReadBlobBytes(db, tr, row, COLID_NOTES_RB,
                                                  unsigned(std::max(row.GetLong(COLID_SIZEI), 1)), QDB_SITE);
    // Built with an explicit length, because the blob's bytes need not end in a zero.
    rtf = CStringA(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

void ApplyEventReminder(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, const CSQLDataGetter& row)
{
    // Must come first: whether the event has reminder spans of its own is tested further down,
    // after this call.
    DbExec_EVENT_REMINDER_VALUES(db, tr, event);
    // A stored reminder time is what says the reminder is on; there is no separate column for it
    // in the row.
    if (row.IsNotNull(COLID_DT_REMINDER_REAL)) {
        const COleDateTimeSpan snooze = ReadSnoozeSpan(row);
        event.SetReminderFlags(event.GetReminderFlags() | reminderflag::kOn);
        event.SetDontShowIfOver(row.GetLong(COLID_FLAG_DONT_SHOW_IF_OVER) != 0);
        event.SetLatestReminderTime(row.GetDateTime(COLID_DT_REMINDER_LATEST, FALSE));
        // A snoozed reminder is handed over in one call with its time, occurrence, span and latest
        // time; otherwise the values are set one by one.
        if (row.GetLong(COLID_FLAG_SNOOZED) != 0) {
            event.SetReminderState(row.GetDateTime(COLID_DT_REMINDER_REAL), row.GetDateTime(COLID_DT_INSTANCE, FALSE),
                                   snooze, row.GetDateTime(COLID_DT_REMINDER_LATEST, FALSE), TRUE);
        } else {
            event.SetRealReminderTime(row.GetDateTime(COLID_DT_REMINDER_REAL));
            event.SetReminderInstanceDate(row.GetDateTime(COLID_DT_INSTANCE, FALSE));
            event.SetSnoozeSpan(snooze);
        }
        return;
    }
    // Reached when the row has no reminder time. Spans the event already has are kept; without
    // them it takes those of its folder, whose id ApplySeriesRow has set before.
    if (event.GetReminderSpans().GetSize() == 0) {
        // The database holds the folder defaults that the application's folder tree was loaded from.
        ReminderSpanArray spans;
        DbExec_FOLDER_REMINDER_VALUES(db, tr, event.GetFolderUid(), spans);
        event.SetReminder(FALSE, &spans);
    }
}

void ApplySeriesRow(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, CSQLDataGetter& row)
{
    event.SetFolderUid(row.GetLong(COLID_UIDFOLDER));
    // State flags start from nothing, so an event object loaded a second time keeps none that the
    // new row does not confirm.
    event.AssignStateFlags(0);
    // Just these three bits are cleared; the other reminder flags survive, and ApplyEventReminder
    // sets the reminder again from the row.
    event.SetReminderFlags(event.GetReminderFlags() &
                           ~(reminderflag::kOn | reminderflag::kSnoozed | reminderflag::kDontShowIfOver));
    if (row.GetLong(COLID_F_READONLY) != 0)
        event.SetStateFlags(itemstate::kReadOnlyFolder);
    if (row.GetLong(COLID_FLAG_LOCKED) != 0)
        event.SetStateFlags(itemstate::kLocked);
    // Load flags are not reset as a whole here, so the owner bit has to be cleared explicitly when
    // the row denies it.
    if (row.GetLong(COLID_FLAG_OWNER) != 0)
        event.SetLoadFlags(itemload::kOwner);
    else
        event.ClearLoadFlags(itemload::kOwner);
    event.SetLoadFlags(itemload::kAccess);
    // The column counts from 0 while the event's codes start at itemaccess::kCodeNormal, hence the
    // offset.
    event.SetAccessCode(row.GetLong(COLID_FLAG_ACCESS) + itemaccess::kCodeNormal, 1);
    event.SetLoadFlags(itemload::kHeldInFull);
    event.SetCreated(ReadLocalFileTime(row, COLID_DT_CREATED));
    event.SetModified(ReadLocalFileTime(row, COLID_DT_MODIFIED));
    event.SetEventModified(ReadLocalFileTime(row, COLID_DT_MODIFIED_E));
    event.SetUserOwner(row.GetString(COLID_SZ_USER_OWNER));
    event.SetUserCreated(row.GetString(COLID_SZ_USER_CREATED));
    event.SetUserModified(row.GetString(COLID_SZ_USER_MODIFIED));
    // The name of a deleting user is the mark of deletion: a non-NULL column is enough, whatever
    // it holds.
    if (row.IsNotNull(COLID_SZ_USER_DELETED))
        event.SetStateFlags(itemstate::kDeleted);
    event.SetGuid(row.GetString(COLID_GUID));
    // The qualified call runs the base class's SetName itself and bypasses an override in the
    // event's class.
    event.CBaseObj::SetName(row.GetString(COLID_SZ_NAME));
    event.SetLocation(row.GetString(COLID_SZ_LOCATION));
    CStringA rtf;
    bool notes = false;
    ReadEditNotes(db, tr, row, rtf, notes);
    event.SetNotesRtf(rtf);
    // Non-empty rich text wins and its plain copy is cut at 4096 characters; otherwise a plain
    // text that is not NULL is taken at up to 8191, and with neither the event's text is not
    // touched.
    if (notes && !rtf.IsEmpty())
        event.SetNotesText(row.GetString(COLID_NOTES_MAX), kEventNotesKeptLength);
    else if (row.IsNotNull(COLID_NOTES_MAX))
        // Notes stored as plain text only (by a sync or another program) are the event's whole notes: the
        // editor shows them and a save writes them back, so they are kept as read, not lost.
        event.SetNotesText(row.GetString(COLID_NOTES_MAX), kEditEventNotesLength);
    const RowTimes times = ReadRowTimes(db, tr, row);
    // The event may refuse a combination of times and zones; for the series this counts as invalid
    // data, for a stored occurrence as a database integrity error.
    if (!event.SetTimes(times.allDay, times.start, times.end, &times.startZone, &times.endZone, times.startId,
                        times.endId, times.startName, times.endName))
        ThrowRefusedEventTimes(event.GetUid(), QRVN_E_INVALID_DATA, __FILE__, __LINE__);
    event.SetPriority(row.GetLong(COLID_PRIORITY));
    event.SetStatus(row.GetLong(COLID_STATUS));
    // Keeps the low byte: a stored 258 would become 2.
    event.SetShowTimeAs(BYTE(row.GetLong(COLID_FLAG_SHOWTIMEAS) & 0xFF));
    ApplyRowRecurrence(row, event, TRUE);
    // Stands last because it relies on the folder id set and the reminder flags cleared above.
    ApplyEventReminder(db, tr, event, row);
}

} // namespace

void DbExec_G_EVENT4EDIT(CDbDataBase* db, CDbTransaction* tr, CEventObj& event)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, event.GetCurrentUser());
    parameters.AddLong(COLID_UID, event.GetUid());
    // Each column has to be declared here before ApplySeriesRow and its helpers can read it, so a
    // new value needs a change in both places.
    CSQLDataGetter row;
    for (int id : {COLID_UIDFOLDER, COLID_F_READONLY, COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
    for (int id : {COLID_DT_CREATED, COLID_DT_MODIFIED, COLID_DT_MODIFIED_E})
        row.AddDateTimeColumn(id);
    for (int id : {COLID_SZ_USER_OWNER, COLID_SZ_USER_CREATED, COLID_SZ_USER_MODIFIED, COLID_SZ_USER_DELETED})
        row.AddStringColumn(id, kSysName31);
    row.AddStringColumn(COLID_GUID, kGuid250);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
    row.AddStringColumn(COLID_SZ_LOCATION, kLocation250);
    row.AddLongColumn(COLID_SIZEI);
    row.AddBlobColumn(COLID_NOTES_RB);
    row.AddStringColumn(COLID_NOTES_MAX, kEditEventNotesLength);
    row.AddLongColumn(COLID_ALLDAY);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddDateTimeColumn(COLID_DT_END);
    AddZoneColumns(row);
    for (int id : {COLID_PRIORITY, COLID_STATUS, COLID_FLAG_SHOWTIMEAS, COLID_RECUR_FLAGS, COLID_RECUR_WEEK_START,
                   COLID_RECUR_SPAN, COLID_RECUR_DAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_RECUR_START);
    row.AddLongColumn(COLID_RECUR_END_COUNT);
    for (int id : {COLID_RECUR_END, COLID_DT_REMINDER_REAL, COLID_DT_REMINDER_LATEST, COLID_DT_INSTANCE,
                   COLID_DT_INSTANCE_START})
        row.AddDateTimeColumn(id);
    row.AddLongColumn(COLID_FLAG_DONT_SHOW_IF_OVER);
    row.AddLongColumn(COLID_FLAG_SNOOZED);
    row.AddDoubleColumn(COLID_SNOOZE_SPAN);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "G_EVENT4EDIT", &parameters), &parameters, row, QDB_SITE);
    if (!rows.Next(QDB_SITE)) {
        // The event is marked as gone and deleted before the throw, so a caller that catches the
        // error can still tell from the event what happened.
        event.SetLoadFlags(itemload::kGone);
        event.SetStateFlags(itemstate::kDeleted);
        QDB_THROW_CODE(QRVN_E_ITEM_GONE, CString(u"The item doesn't exist in the database. It has been deleted."));
    }
    // Reads the row's columns and makes further calls on the same connection, so the row set is
    // dropped after it and not before.
    ApplySeriesRow(db, tr, event, row);
    rows.Drop(QDB_SITE);
}

// Adds the stored occurrences in short form: date, modification time, deletion, times and
// attachment flag. Name, notes and the other own values come later from DbExec_G_INSTANCE4EDIT.
void DbExec_E_INSTANCES4EDIT(CDbDataBase* db, CDbTransaction* tr, CEventObj& event)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, event.GetUid());
    CSQLDataGetter row;
    for (int id : {COLID_DT_MODIFIED_X, COLID_DT_INSTANCE})
        row.AddDateTimeColumn(id);
    for (int id : {COLID_FLAG_DELETED, COLID_FLAG_ATTACH, COLID_ALLDAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddDateTimeColumn(COLID_DT_END);
    AddZoneColumns(row);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_INSTANCES4EDIT", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // A new object for each row, so nothing from one occurrence carries over into the next.
        CEventInstance occurrence;
        const COleDateTime instance = row.GetDateTime(COLID_DT_INSTANCE);
        occurrence.SetInstanceDate(instance);
        occurrence.SetModified(ReadLocalFileTime(row, COLID_DT_MODIFIED_X));
        occurrence.SetChangeFlags(exceptionchange::kStored);
        // A deleted occurrence takes its zones from the series and its times are not read, so the
        // series must have been loaded before this call.
        if (row.GetLong(COLID_FLAG_DELETED) != 0) {
            occurrence.SetInstanceZones(instance, &event.GetStartZone(), &event.GetEndZone(), event.GetStartZoneId(),
                                        event.GetEndZoneId(), event.GetStartZoneName(FALSE),
                                        event.GetEndZoneName(FALSE));
        } else {
            const RowTimes times = ReadRowTimes(db, tr, row);
            if (!occurrence.SetTimes(times.allDay, times.start, times.end, &times.startZone, &times.endZone,
                                     times.startId, times.endId, times.startName, times.endName))
                ThrowRefusedEventTimes(event.GetUid(), QRVN_E_DB_INTEGRITY, __FILE__, __LINE__);
            if (row.GetLong(COLID_FLAG_ATTACH) != 0)
                occurrence.SetStateFlags(exceptionstate::kHasAttachments);
        }
        // A negative index means the occurrence was not added; the load stops instead of giving
        // the editor an incomplete series.
        if (event.InsertException(occurrence) < 0)
            QDB_THROW_CODE(QRVN_E_OUT_OF_MEMORY, CString(u"No room for a stored occurrence"));
    }
    rows.Drop(QDB_SITE);
}

// Reads the own values of one occurrence of a loaded series, found by the series id and the
// occurrence's date. The series itself is not changed.
void DbExec_G_INSTANCE4EDIT(CDbDataBase* db, CDbTransaction* tr, const CEventObj& series,
                            const COleDateTime& instanceDate, CEventInstance& occurrence)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, series.GetCurrentUser());
    parameters.AddLong(COLID_UID, series.GetUid());
    parameters.AddDateTime(COLID_DT_INSTANCE, instanceDate);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_FLAG_DELETED);
    row.AddLongColumn(COLID_ALLDAY);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddDateTimeColumn(COLID_DT_END);
    AddZoneColumns(row);
    for (int id : {COLID_PRIORITY, COLID_STATUS, COLID_FLAG_SHOWTIMEAS})
        row.AddLongColumn(id);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
    row.AddStringColumn(COLID_SZ_LOCATION, kLocation250);
    row.AddLongColumn(COLID_SIZEI);
    row.AddBlobColumn(COLID_NOTES_RB);
    row.AddStringColumn(COLID_NOTES_MAX, kEditEventNotesLength);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "G_INSTANCE4EDIT", &parameters), &parameters, row, QDB_SITE);
    // No row is no error here: the occurrence has nothing stored of its own, and just its
    // attachment flag is brought in line with the series.
    if (!rows.Next(QDB_SITE)) {
        // An occurrence made from the series holds the series' attachments.
        if (series.HasStateFlags(itemstate::kHasAttachments))
            occurrence.SetStateFlags(exceptionstate::kHasAttachments);
        else
            occurrence.ClearStateFlags(exceptionstate::kHasAttachments);
        rows.Drop(QDB_SITE);
        return;
    }
    occurrence.SetChangeFlags(exceptionchange::kStored | 0x40000000);
    // A deleted occurrence needs just its date and the series' zones, so the remaining columns are
    // left unread.
    if (row.GetLong(COLID_FLAG_DELETED) != 0) {
        occurrence.SetInstanceZones(instanceDate, &series.GetStartZone(), &series.GetEndZone(),
                                    series.GetStartZoneId(), series.GetEndZoneId(), series.GetStartZoneName(FALSE),
                                    series.GetEndZoneName(FALSE));
        rows.Drop(QDB_SITE);
        return;
    }
    // The date comes from the argument because the result has no column for it.
    occurrence.SetInstanceDate(instanceDate);
    const RowTimes times = ReadRowTimes(db, tr, row);
    if (!occurrence.SetTimes(times.allDay, times.start, times.end, &times.startZone, &times.endZone, times.startId,
                             times.endId, times.startName, times.endName))
        ThrowRefusedEventTimes(series.GetUid(), QRVN_E_DB_INTEGRITY, __FILE__, __LINE__);
    // NULL in this and the next columns means the occurrence has no value of its own, so the
    // setter is skipped; a stored 0 or empty text is still an own value and is set.
    if (row.IsNotNull(COLID_PRIORITY))
        occurrence.SetPriority(TRUE, row.GetLong(COLID_PRIORITY));
    if (row.IsNotNull(COLID_STATUS))
        occurrence.SetStatus(TRUE, row.GetLong(COLID_STATUS));
    if (row.IsNotNull(COLID_FLAG_SHOWTIMEAS))
        occurrence.SetShowTimeAs(TRUE, BYTE(row.GetLong(COLID_FLAG_SHOWTIMEAS)));
    if (row.IsNotNull(COLID_SZ_NAME))
        occurrence.SetName(TRUE, row.GetString(COLID_SZ_NAME));
    if (row.IsNotNull(COLID_SZ_LOCATION))
        occurrence.SetLocation(TRUE, row.GetString(COLID_SZ_LOCATION));
    CStringA rtf;
    bool notes = false;
    ReadEditNotes(db, tr, row, rtf, notes);
    // Empty but present rich text is still set, since it says that this occurrence has its own,
    // empty notes; the plain text is taken along just with non-empty rich text.
    if (notes) {
        occurrence.SetNotesRtf(TRUE, rtf);
        if (!rtf.IsEmpty())
            occurrence.SetNotesText(row.GetString(COLID_NOTES_MAX));
    }
    rows.Drop(QDB_SITE);
}

namespace {

// The three readers of a stored occurrence's full data.
void LoadOccurrence(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, CEventInstance& occurrence)
{
    // Held in a variable of its own because the reader takes the date by reference while it writes
    // to the same occurrence.
    const COleDateTime instance = occurrence.GetInstanceDate();
    DbExec_G_INSTANCE4EDIT(db, tr, event, instance, occurrence);
    DbExec_E_ATTACHMENTS(db, tr, event, &occurrence);
    DbExec_E_LINKEDITEMS(db, tr, event, &occurrence);
}

// Makes the event's next reminder point at the occurrence whose reminder is due, or else at the
// coming one, as the reminder window shows it; a snoozed reminder stays as stored.
void ChooseDueReminderOccurrence(CEventObj& event)
{
    // With the reminder off, a time and date left from earlier are cleared, so nothing points at
    // an occurrence.
    if (!event.IsReminderOn()) {
        event.SetRealReminderTime(COleDateTime());
        event.SetReminderInstanceDate(COleDateTime());
        return;
    }
    if (event.IsSnoozed())
        return;
    // Taken once, so that the comparisons below judge by the same moment.
    const COleDateTime now = GetCurrentDateTime();
    COleDateTime instanceDate;
    COleDateTime reminderTime;
    // The search starts at midnight today, not now, to take in reminders that came due earlier in
    // the day. At 10:00 a reminder for 09:45 or for exactly 10:00 is due; one for 10:15 goes on to
    // the part below.
    if (event.FindNextReminder(remindermode::kNextUpcoming, GetDatePart(now), instanceDate, reminderTime) &&
        !(now < reminderTime)) {
        // When the due occurrence is the one already stored, its stored reminder time is kept and
        // not replaced by the computed one.
        if (instanceDate != event.GetReminderInstanceDate()) {
            event.SetRealReminderTime(reminderTime);
            event.SetReminderInstanceDate(instanceDate);
        }
        return;
    }
    // The walk answers occurrences after its date: a second earlier takes in one starting now.
    COccurrenceCursor next;
    // At 10:00:00 the walk asks from 09:59:59 and so finds an occurrence that starts at 10:00:00.
    // The reminder stays as it is when nothing follows or it already points there.
    if (!event.GetNextUndeletedOccurrence(now - COleDateTimeSpan(0, 0, 0, 1), next) ||
        next.instanceDate == event.GetReminderInstanceDate())
        return;
    // A moved occurrence is reminded by its new start but keeps its original date as its identity:
    // one moved from 10:00 to 14:00 computes from 14:00 and is still stored under 10:00.
    const COleDateTime start = next.exception != nullptr ? next.exception->GetStart() : next.instanceDate;
    const COleDateTime computed = event.GetReminderTime(start, now);
    // The reminder is just moved forward: a stored time equal to or later than the computed one
    // stays.
    if (event.GetRealReminderTime() < computed) {
        event.SetRealReminderTime(computed);
        event.SetReminderInstanceDate(next.instanceDate);
    }
}

} // namespace

void DbLoadEventForEdit(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, CLoadItemParams* request)
{
    DbExec_G_EVENT4EDIT(db, tr, event);
    bool changed = false;
    if (request != nullptr) {
        // A known time of 0 means the caller has no earlier copy to compare. Otherwise it must be
        // in the same local form as the event's modification time, since the ticks are compared
        // directly; equal times are no change.
        const int64_t known = platform::FileTimeToTicks(request->GetKnownModified());
        if (known != 0 && known < platform::FileTimeToTicks(event.GetModified())) {
            event.SetLoadFlags(itemload::kChangedSinceKnown);
            changed = true;
        }
    }
    DbExec_E_CATEGORIES(db, tr, event);
    // The null occurrence asks for the attachments of the series itself; LoadOccurrence passes an
    // occurrence instead. The linked items below work the same way.
    DbExec_E_ATTACHMENTS(db, tr, event, nullptr);
    DbExec_E_LINKEDITEMS(db, tr, event, nullptr);
    // The owner is added to the users of an event not shared with everyone; asking HasUser first
    // prevents a second entry.
    if (event.GetAccessCode() != itemaccess::kCodeSharedWithAll && !event.HasUser(event.GetUserOwner()))
        event.AddUser(event.GetUserOwner());
    // Without a request a recurring event is left with its series data, and its stored occurrences
    // are not read.
    if (!event.IsRecurring() || request == nullptr)
        return;
    // Must run before the reminder choice and the lookups below, which work on the exceptions it
    // inserts.
    DbExec_E_INSTANCES4EDIT(db, tr, event);
    if (request->AsksForDueReminder()) {
        ChooseDueReminderOccurrence(event);
        // Looks up the date that ChooseDueReminderOccurrence has just settled, so the two calls
        // cannot change places.
        CEventInstance* due = event.GetException(event.GetReminderInstanceDate(), TRUE);
        if (due != nullptr)
            LoadOccurrence(db, tr, event, *due);
        return;
    }
    // The occurrence flag asks for the one occurrence of the request's date; its negation, which a
    // change since the caller's known time turns on, for every stored occurrence.
    if (changed)
        request->SetFlag(0);
    // The flag may have been set to 0 just above, in the caller's own request, which then shows
    // that the occurrences were loaded in full.
    if (request->GetFlag() == 0) {
        for (int i = 0; i < event.GetExceptionCount(); ++i) {
            CEventInstance* occurrence = event.GetExceptionAt(i);
            // Deleted occurrences already got their date and zones in short form, so no further
            // reads are spent on them.
            if (!occurrence->IsDeleted())
                LoadOccurrence(db, tr, event, *occurrence);
        }
        return;
    }
    CEventInstance* occurrence = event.GetException(COleDateTime(request->m_occurrenceDate), TRUE);
    // With no occurrence for the date, or a deleted one, the load ends with the series and the
    // short forms and raises no error.
    if (occurrence != nullptr && !occurrence->IsDeleted())
        LoadOccurrence(db, tr, event, *occurrence);
}
