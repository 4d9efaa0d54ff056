/*
 * Reads one note or task row and lays its values over the item an editor is about to open. Each
 * reader declares the columns it wants, fetches the row with FetchEditRow, copies the values into
 * the item and then drops the row set. The two load functions run their reader first and hand the
 * item to CompleteEditLoad afterwards, so a reader that throws leaves the rest of the load undone.
 */
#include "procs/DbNoteTaskForEdit.h"

#include "core/log/CoreOptions.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CLoadItemParams.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "procs/DbItemForEdit.h"
#include "procs/DbItemRows.h"
#include "procs/DomainWidths.h"

#include <algorithm>

namespace {

// Plain text is read up to 8191 characters. Next to RTF notes only 4096 of them are kept; without
// RTF the larger limit applies to both reading and keeping.
constexpr int kEditNotesReadLength = 8191;
constexpr int kEditNotesKeptLength = 4096;

void AddCommonEditColumns(CSQLDataGetter& row)
{
    AddEditIdentityColumns(row);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
}

void AddEditNotesColumns(CSQLDataGetter& row)
{
    row.AddLongColumn(COLID_SIZEI);
    row.AddBlobColumn(COLID_NOTES_RB);
    row.AddStringColumn(COLID_NOTES_MAX, kEditNotesReadLength);
}

void ApplyCommonEditColumns(CBaseObj& item, CSQLDataGetter& row)
{
    ApplyEditIdentity(item, row);
    item.SetName(row.GetString(COLID_SZ_NAME));
}

void ApplyEditNotes(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CSQLDataGetter& row)
{
    // Cleared first, so that RTF the item held before this load does not survive when the row has
    // none.
    item.SetNotesRtf(CStringA());
    std::vector<BYTE> bytes;
    // The stored size is raised to at least 1 before the cast: a size of -1 would otherwise become
    // 4294967295 as an unsigned number.
    if (row.IsNotNull(COLID_NOTES_RB))
        bytes = ReadBlobBytes(db, tr, row, COLID_NOTES_RB, unsigned(std::max(row.GetLong(COLID_SIZEI), 1)), QDB_SITE);
    if (!bytes.empty()) {
        item.SetNotesRtf(CStringA(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
        item.SetNotesText(row.GetString(COLID_NOTES_MAX), kEditNotesKeptLength);
    } else if (row.IsNotNull(COLID_NOTES_MAX)) {
        // Notes stored as plain text only (by a sync or another program) are the item's whole notes: the
        // editor shows them and a save writes them back, so they are kept as read, not lost.
        item.SetNotesText(row.GetString(COLID_NOTES_MAX), kEditNotesReadLength);
    }
}

void ApplyTaskReminder(CTaskObj& task, const CSQLDataGetter& row)
{
    // A row without a reminder time leaves the task's reminder as the caller prepared it.
    if (!row.IsNotNull(COLID_DT_REMINDER_REAL))
        return;
    // A stored span is a number of days, so 0.25 means six hours; the default is given in minutes
    // instead.
    const COleDateTimeSpan snooze = row.IsNotNull(COLID_SNOOZE_SPAN)
                                        ? COleDateTimeSpan(row.GetDouble(COLID_SNOOZE_SPAN))
                                        : COleDateTimeSpan(0, 0, GetCoreOptions()->defaultSnoozeMinutes, 0);
    task.SetReminderOn(FALSE);
    task.SetReminderInstanceDate(row.GetDateTime(COLID_DT_INSTANCE_START));
    task.SetLatestReminderTime(row.GetDateTime(COLID_DT_REMINDER_LATEST));
    task.SetSnoozeSpan(snooze);
    if (row.GetLong(COLID_FLAG_SNOOZED) != 0) {
        task.SetReminderState(row.GetDateTime(COLID_DT_REMINDER_REAL), row.GetDateTime(COLID_DT_INSTANCE), snooze,
                              row.GetDateTime(COLID_DT_REMINDER_LATEST), TRUE);
    } else {
        task.SetRealReminderTime(row.GetDateTime(COLID_DT_REMINDER_REAL));
        // Must follow the call above that sets DT_INSTANCE_START: for a reminder that is not
        // snoozed, DT_INSTANCE is the instance date that remains.
        task.SetReminderInstanceDate(row.GetDateTime(COLID_DT_INSTANCE));
    }
}

} // namespace

void DbExec_G_NOTE4EDIT(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note)
{
    CSQLDataGetter row;
    AddCommonEditColumns(row);
    AddEditNotesColumns(row);
    row.AddDateTimeColumn(COLID_DT_START);
    CDbRowSet rows(db, tr);
    // Fails when there is no row, so the values below are copied only from a row that was found.
    FetchEditRow("G_NOTE4EDIT", note, row, rows);
    ApplyCommonEditColumns(note, row);
    ApplyEditNotes(db, tr, note, row);
    note.SetNoteDate(row.GetDateTime(COLID_DT_START));
    rows.Drop(QDB_SITE);
}

void DbExec_G_TASK4EDIT(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task)
{
    CSQLDataGetter row;
    AddCommonEditColumns(row);
    // The location stands between the name and the notes, which is why the common columns and the
    // notes columns are added by separate helpers.
    row.AddStringColumn(COLID_SZ_LOCATION, kLocation250);
    AddEditNotesColumns(row);
    for (int id : {COLID_DT_START, COLID_DT_DUE, COLID_DT_COMPLETED})
        row.AddDateTimeColumn(id);
    row.AddStringColumn(COLID_SZ_USER_COMPLETED, kSysName31);
    for (int id : {COLID_PRIORITY, COLID_STATUS, COLID_PERCENTAGE, COLID_FLAG_DELETE_COMPLETED,
                   COLID_FLAG_RECUREXCEPTION, COLID_RECUR_FLAGS, COLID_RECUR_WEEK_START, COLID_RECUR_SPAN,
                   COLID_RECUR_DAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_RECUR_START);
    row.AddLongColumn(COLID_RECUR_END_COUNT);
    for (int id : {COLID_RECUR_END, COLID_DT_REMINDER_REAL, COLID_DT_REMINDER_LATEST, COLID_DT_INSTANCE,
                   COLID_DT_INSTANCE_START})
        row.AddDateTimeColumn(id);
    row.AddLongColumn(COLID_FLAG_SNOOZED);
    row.AddDoubleColumn(COLID_SNOOZE_SPAN);
    CDbRowSet rows(db, tr);
    FetchEditRow("G_TASK4EDIT", task, row, rows);
    ApplyCommonEditColumns(task, row);
    // Has to come before ApplyTaskReminder, which returns early for a row without a reminder:
    // flags left from an earlier load would then stay on the task.
    task.SetReminderFlags(0);
    task.SetLocation(row.GetString(COLID_SZ_LOCATION));
    ApplyEditNotes(db, tr, task, row);
    // The completing user is taken over only when ApplyRowTaskDates returns true; otherwise the
    // item's own value is left alone.
    if (ApplyRowTaskDates(row, task))
        task.SetUserCompleted(row.GetString(COLID_SZ_USER_COMPLETED));
    task.SetPriority(row.GetLong(COLID_PRIORITY));
    ApplyRowRecurrence(row, task);
    if (row.GetLong(COLID_FLAG_DELETE_COMPLETED) != 0)
        task.SetStateFlags(itemstate::kTaskDeleteCompleted);
    if (row.GetLong(COLID_FLAG_RECUREXCEPTION) != 0)
        task.SetStateFlags(itemstate::kTaskRecurrenceException);
    ApplyTaskReminder(task, row);
    rows.Drop(QDB_SITE);
}

void DbLoadNoteForEdit(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note, const CLoadItemParams* request)
{
    DbExec_G_NOTE4EDIT(db, tr, note);
    CompleteEditLoad(db, tr, note, request);
}

void DbLoadTaskForEdit(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, const CLoadItemParams* request)
{
    DbExec_G_TASK4EDIT(db, tr, task);
    CompleteEditLoad(db, tr, task, request);
}
