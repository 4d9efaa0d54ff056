/*
 * Moves internet calendar subscriptions between the database and their records, and rebuilds
 * events from rows to capture their reminder states. The single and the list reader share one
 * column set and one row reader, so a new subscription column has to be added to both helpers and
 * to the writer. The reminder reader makes a temporary event per row and applies the times, the
 * recurrence pattern, the event's reminder values and the user's own reminder in that order before
 * handing it to the states.
 */
#include "procs/DbICalFolders.h"

#include "core/dates/FileTimes.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesProgram.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CEventObj.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "items/CKeptReminderStates.h"
#include "items/ItemFlags.h"
#include "procs/DbEventReminderValues.h"
#include "procs/DbItemRows.h"
#include "procs/DomainWidths.h"

#include <memory>

namespace {

constexpr int kUrlLength = 1023;
constexpr int kTextLength = 255;
constexpr int kLocationLength = 250;
// The notes column is bound wider than the limit of 4096 that is later passed to SetNotesText.
constexpr int kNotesReadLength = 8191;
constexpr int kNotesKeptLength = 4096;

// Logs the identifier as the code of an error entry, then the code, and throws the code.
[[noreturn]] void ThrowWithIdentifier(int uid, HRESULT code, const char16_t* why, DbCallSite site)
{
    // The identifier takes the place of the result code, so uid 4711 shows in the log as
    // 0x00001267.
    GetAppLog()->LogError(HRESULT(uid), CString(why), CString(), 3, site.file, site.line, TRUE, TRUE);
    // Must leave by throwing: returning from a function declared noreturn is undefined behaviour.
    ThrowDbCode(code, CString(why), CString(), site.file, site.line);
}

FILETIME ReadUpdateTime(const CSQLDataGetter& row)
{
    const COleDateTime utc = row.GetDateTime(COLID_DT_SYNC_HH, FALSE);
    // The zero date has to be caught before the conversion. FILETIME counts from 1601, so 30
    // December 1899 would not turn into the zero that means "never".
    if (double(utc) == 0.0)
        return FILETIME{0, 0};
    return UtcToLocalFileTime(DateTimeToFileTime(utc));
}

COleDateTime StoredUpdateTime(const FILETIME& local)
{
    // The counterpart of the test in ReadUpdateTime: a zero FILETIME would otherwise be stored as
    // a date around 1601, shifted by the time zone. The default COleDateTime is the zero date.
    if (IsZeroFileTime(local))
        return COleDateTime();
    return FileTimeToDateTime(LocalToUtcFileTime(local));
}

// Leaves out the identifier columns: the callers add COLID_UIDS, which ReadSubscription needs, and
// the list reader also adds COLID_UIDFOLDER.
void AddSubscriptionColumns(CSQLDataGetter& row)
{
    row.AddStringColumn(COLID_SZ_ID, kUrlLength);
    for (int id : {COLID_SZ_NAME, COLID_SZ_DESC, COLID_SZ_ETAG})
        row.AddStringColumn(id, kTextLength);
    row.AddDateTimeColumn(COLID_DT_SYNC_HH);
    row.AddDoubleColumn(COLID_SPAN_UPDATE);
    row.AddDoubleColumn(COLID_SPAN_DEFAULT);
    row.AddLongColumn(COLID_F_ATTACH);
}

// Does not touch m_folderUid: for the single reader it is the search key already in the record,
// and the list reader sets it from its own column.
void ReadSubscription(const CSQLDataGetter& row, CInternetCalendarFolderInfo& subscription)
{
    subscription.m_uid = row.GetLong(COLID_UIDS);
    subscription.m_url = row.GetString(COLID_SZ_ID);
    subscription.m_name = row.GetString(COLID_SZ_NAME);
    subscription.m_description = row.GetString(COLID_SZ_DESC);
    subscription.m_etag = row.GetString(COLID_SZ_ETAG);
    subscription.m_lastUpdate = ReadUpdateTime(row);
    // Both spans are fractions of a day: 0.25 is six hours.
    subscription.m_updateSpan = COleDateTimeSpan(row.GetDouble(COLID_SPAN_UPDATE));
    subscription.m_defaultSpan = COleDateTimeSpan(row.GetDouble(COLID_SPAN_DEFAULT));
    subscription.m_flags = row.GetLong(COLID_F_ATTACH);
}

// Has to cover what the ApplyRow functions and the helpers they call read from the row; a column
// newly read there must be added here too.
void AddReminderRowColumns(CSQLDataGetter& row)
{
    row.AddLongColumn(COLID_UID);
    row.AddStringColumn(COLID_SZ_NAME, kTextLength);
    row.AddStringColumn(COLID_SZ_LOCATION, kLocationLength);
    row.AddStringColumn(COLID_NOTES_MAX, kNotesReadLength);
    row.AddLongColumn(COLID_ALLDAY);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddDateTimeColumn(COLID_DT_END);
    row.AddBlobColumn(COLID_BIN_TZS);
    row.AddBlobColumn(COLID_BIN_TZE);
    for (int id : {COLID_RECUR_FLAGS, COLID_RECUR_WEEK_START, COLID_RECUR_SPAN, COLID_RECUR_DAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_RECUR_START);
    row.AddLongColumn(COLID_RECUR_END_COUNT);
    for (int id : {COLID_RECUR_END, COLID_DT_REMINDER_REAL, COLID_DT_REMINDER_LATEST, COLID_DT_INSTANCE,
                   COLID_DT_INSTANCE_START})
        row.AddDateTimeColumn(id);
    row.AddLongColumn(COLID_FLAG_DONT_SHOW_IF_OVER);
    row.AddLongColumn(COLID_FLAG_SNOOZED);
    row.AddDoubleColumn(COLID_SNOOZE_SPAN);
}

// Needs the event's uid to be set already, because a refusal logs it.
void ApplyRowTimes(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, CEventObj& event)
{
    const TIME_ZONE_INFORMATION startZone = ReadZoneRecord(db, tr, row, COLID_BIN_TZS, kZoneRecordSizeWrong, QDB_SITE);
    const TIME_ZONE_INFORMATION endZone = ReadZoneRecord(db, tr, row, COLID_BIN_TZE, kZoneRecordSizeWrong, QDB_SITE);
    // Decided before the two times are read, since ReadEventTime takes it for both.
    const BOOL allDay = row.GetLong(COLID_ALLDAY) != 0;
    const COleDateTime start = ReadEventTime(row, COLID_DT_START, allDay);
    const COleDateTime end = ReadEventTime(row, COLID_DT_END, allDay);
    if (!event.SetTimes(allDay, start, end, &startZone, &endZone, CString(), CString(), CString(), CString()))
        ThrowWithIdentifier(event.GetUid(), QRVN_E_INVALID_DATA, u"The stored times of the event are refused",
                            QDB_SITE);
}

// The pattern as the row holds it; the end date counts only for a pattern that ends on one.
void ApplyRowPattern(const CSQLDataGetter& row, CEventObj& event)
{
    // Flags of 0 mean a single event, which keeps neither the recurring state nor a pattern from
    // the row.
    const DWORD flags = DWORD(row.GetLong(COLID_RECUR_FLAGS));
    if (flags == 0)
        return;
    event.SetStateFlags(itemstate::kRecurring);
    const COleDateTime end = (flags & recur::kHasEnd) != 0 ? row.GetDateTime(COLID_RECUR_END, FALSE) : COleDateTime();
    // The casts keep the low bits, so the week start and day must fit 0 to 255 and the span and
    // end count 0 to 65535: a day value of 300 would arrive as 44. A week start missing from the
    // row becomes 2.
    event.SetRecurrence(flags, BYTE(row.GetLong(COLID_RECUR_WEEK_START, 2)), WORD(row.GetLong(COLID_RECUR_SPAN)),
                        BYTE(row.GetLong(COLID_RECUR_DAY)), WORD(row.GetLong(COLID_RECUR_END_COUNT)),
                        row.GetDateTime(COLID_RECUR_START, FALSE), end);
    event.RemoveAllExceptions();
}

// The user's reminder of the row, as the reminder writers stored it (local times).
void ApplyRowReminder(const CSQLDataGetter& row, CEventObj& event)
{
    // The real reminder time decides whether the user has a reminder. Without one the event stays
    // as DbExec_EVENT_REMINDER_VALUES left it.
    if (!row.IsNotNull(COLID_DT_REMINDER_REAL))
        return;
    event.SetReminderFlags(event.GetReminderFlags() | reminderflag::kOn);
    event.SetDontShowIfOver(row.GetLong(COLID_FLAG_DONT_SHOW_IF_OVER) != 0);
    event.SetLatestReminderTime(row.GetDateTime(COLID_DT_REMINDER_LATEST, FALSE));
    event.SetSnoozeSpan(ReadSnoozeSpan(row));
    event.SetRealReminderTime(row.GetDateTime(COLID_DT_REMINDER_REAL));
    event.SetReminderInstanceDate(row.GetDateTime(COLID_DT_INSTANCE, FALSE));
    // The flags are fetched again instead of reused, so changes the setters above may have made to
    // them are kept.
    if (row.GetLong(COLID_FLAG_SNOOZED) != 0)
        event.SetReminderFlags(event.GetReminderFlags() | reminderflag::kSnoozed);
}

} // namespace

void DbExec_S_G_ICAL_FOLDER(CDbDataBase* db, CDbTransaction* tr, CInternetCalendarFolderInfo& subscription)
{
    CSQLDataSetter parameters;
    // The caller must have set m_folderUid; it is the key of the search.
    parameters.AddLong(COLID_UIDFOLDER, subscription.m_folderUid);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UIDS);
    AddSubscriptionColumns(row);
    DbExecOneRow(db, tr, "S_G_ICAL_FOLDER", &parameters, row, QDB_SITE);
    // A row comes back even for a folder without a subscription, so the NULL identifier is the
    // test. It stands before the read, which leaves the record unchanged on failure.
    if (!row.IsNotNull(COLID_UIDS))
        ThrowWithIdentifier(subscription.m_folderUid, QRVN_E_INVALID_DATA, u"The folder has no subscription",
                            QDB_SITE);
    ReadSubscription(row, subscription);
}

void DbExec_S_IU_ICAL_FOLDER(CDbDataBase* db, CDbTransaction* tr, CInternetCalendarFolderInfo& subscription)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDR, subscription.m_uid);
    parameters.AddLong(COLID_UIDFOLDER, subscription.m_folderUid);
    // The cuts apply to what is sent, while the record keeps its full strings: a name of 300
    // characters stays whole in memory but reads back with 255.
    parameters.AddString(COLID_SZ_ID, kUrlLength, subscription.m_url.Left(kUrlLength));
    parameters.AddString(COLID_SZ_NAME, kTextLength, subscription.m_name.Left(kTextLength));
    parameters.AddString(COLID_SZ_DESC, kTextLength, subscription.m_description.Left(kTextLength));
    parameters.AddString(COLID_SZ_ETAG, kTextLength, subscription.m_etag.Left(kTextLength));
    parameters.AddDateTime(COLID_DT_SYNC_HH, StoredUpdateTime(subscription.m_lastUpdate));
    parameters.AddDouble(COLID_SPAN_UPDATE, double(subscription.m_updateSpan));
    parameters.AddDouble(COLID_SPAN_DEFAULT, double(subscription.m_defaultSpan));
    parameters.AddLong(COLID_F_ATTACH, subscription.m_flags);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    DbExecOneRow(db, tr, "S_IU_ICAL_FOLDER", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    // Without this a new record would keep identifier 0, and the next store would insert it again
    // instead of updating it.
    subscription.m_uid = row.GetLong(COLID_UID, 0);
}

void DbExec_S_E_ICAL_FOLDER(CDbDataBase* db, CDbTransaction* tr, CInternetCalendarFoldersStorage& subscriptions)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UIDS);
    row.AddLongColumn(COLID_UIDFOLDER);
    AddSubscriptionColumns(row);
    CDbRowSet rows(db, tr);
    // The statement text is built from the row's columns, so they must all be added before this.
    // The same row object is then refilled by Next.
    rows.Open(BuildProcedureSelectText(row, "S_E_ICAL_FOLDER", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // Held by the smart pointer while the row is read, so a throw there frees it. From
        // release() on, the list has to own it. Records added before a failure stay in the list.
        auto subscription = std::make_unique<CInternetCalendarFolderInfo>();
        ReadSubscription(row, *subscription);
        subscription->m_folderUid = row.GetLong(COLID_UIDFOLDER);
        subscriptions.Add(subscription.release());
    }
    rows.Drop(QDB_SITE);
}

void DbExec_S_E_ICAL_REMINDERS(CDbDataBase* db, CDbTransaction* tr, CKeptReminderStates& states)
{
    CSQLDataSetter parameters;
    // The user comes from the states, not from the connection as in the list reader above.
    parameters.AddString(COLID_SZ_USER, kSysName31, states.m_userName);
    parameters.AddLong(COLID_UIDFOLDER, states.m_folderUid);
    CSQLDataGetter row;
    AddReminderRowColumns(row);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "S_E_ICAL_REMINDERS", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // A fresh event per row, so that a missing pattern, note or reminder cannot inherit the
        // previous row's.
        CEventObj event;
        event.SetUid(row.GetLong(COLID_UID));
        event.SetName(row.GetString(COLID_SZ_NAME).Left(kTextLength));
        event.SetLocation(row.GetString(COLID_SZ_LOCATION));
        if (row.IsNotNull(COLID_NOTES_MAX))
            event.SetNotesText(row.GetString(COLID_NOTES_MAX), kNotesKeptLength);
        ApplyRowTimes(db, tr, row, event);
        ApplyRowPattern(row, event);
        // Runs once the times and pattern are in place, and before the user's reminder, so that
        // the row's own values are the last to be set.
        DbExec_EVENT_REMINDER_VALUES(db, tr, event);
        ApplyRowReminder(row, event);
        // The event ends with this turn of the loop, so Keep must take over what it needs and not
        // hold on to the event.
        states.Keep(event);
    }
    rows.Drop(QDB_SITE);
}
