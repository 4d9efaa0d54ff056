#include "procs/DbNoteTaskForEdit.h"

#include "core/log/CoreOptions.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CLoadItemParams.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "procs/DbItemAttachments.h"
#include "procs/DbItemCategories.h"
#include "procs/DbItemRows.h"
#include "procs/DomainWidths.h"

#include <algorithm>

namespace {

constexpr int kEditNotesReadLength = 8191;
constexpr int kEditNotesKeptLength = 4096;
constexpr DWORD kNotFound = 0x00008000;
constexpr DWORD kChangedSinceKnown = 0x04000000;

void AddCommonEditColumns(CSQLDataGetter& row)
{
    for (int id : {COLID_UIDFOLDER, COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_CREATED);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    for (int id : {COLID_SZ_USER_OWNER, COLID_SZ_USER_CREATED, COLID_SZ_USER_MODIFIED, COLID_SZ_USER_DELETED})
        row.AddStringColumn(id, kSysName31);
    row.AddStringColumn(COLID_GUID, kGuid250);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
}

void AddEditNotesColumns(CSQLDataGetter& row)
{
    row.AddLongColumn(COLID_SIZEI);
    row.AddBlobColumn(COLID_NOTES_RB);
    row.AddStringColumn(COLID_NOTES_MAX, kEditNotesReadLength);
}

// Runs the reader and fetches its one row; no row marks the item deleted and throws.
void FetchItemRow(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CBaseObj& item, CSQLDataGetter& row,
                  CDbRowSet& rows)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, item.GetCurrentUser());
    parameters.AddLong(COLID_UID, item.GetUid());
    rows.Open(BuildProcedureSelectText(row, procedure, &parameters), &parameters, row, QDB_SITE);
    if (!rows.Next(QDB_SITE)) {
        item.SetLoadFlags(kNotFound);
        item.SetStateFlags(itemstate::kDeleted);
        QDB_THROW_CODE(kDbItemGone, CString(u"The item doesn't exist in the database. It has been deleted."));
    }
}

void ApplyCommonEditColumns(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CSQLDataGetter& row)
{
    item.SetFolderUid(row.GetLong(COLID_UIDFOLDER));
    item.AssignStateFlags(0);
    if (row.GetLong(COLID_FLAG_LOCKED) != 0)
        item.SetStateFlags(itemstate::kLocked);
    if (row.GetLong(COLID_FLAG_OWNER) != 0)
        item.SetLoadFlags(itemload::kOwner);
    else
        item.ClearLoadFlags(itemload::kOwner);
    item.SetLoadFlags(itemload::kAccess);
    item.SetAccessCode(row.GetLong(COLID_FLAG_ACCESS) + itemaccess::kCodeNormal, -1);
    item.SetLoadFlags(itemload::kHeldInFull);
    item.SetCreated(ReadLocalFileTime(row, COLID_DT_CREATED));
    item.SetModified(ReadLocalFileTime(row, COLID_DT_MODIFIED));
    item.SetUserOwner(row.GetString(COLID_SZ_USER_OWNER));
    item.SetUserCreated(row.GetString(COLID_SZ_USER_CREATED));
    item.SetUserModified(row.GetString(COLID_SZ_USER_MODIFIED));
    if (row.IsNotNull(COLID_SZ_USER_DELETED))
        item.SetStateFlags(itemstate::kDeleted);
    item.SetGuid(row.GetString(COLID_GUID));
    item.SetName(row.GetString(COLID_SZ_NAME));
}

void ApplyEditNotes(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CSQLDataGetter& row)
{
    item.SetNotesRtf(CStringA());
    if (!row.IsNotNull(COLID_NOTES_RB))
        return;
    const std::vector<BYTE> bytes = ReadBlobBytes(db, tr, row, COLID_NOTES_RB,
                                                  unsigned(std::max(row.GetLong(COLID_SIZEI), 1)), QDB_SITE);
    item.SetNotesRtf(CStringA(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    if (!bytes.empty())
        item.SetNotesText(row.GetString(COLID_NOTES_MAX), kEditNotesKeptLength);
}

void ApplyTaskReminder(CTaskObj& task, const CSQLDataGetter& row)
{
    if (!row.IsNotNull(COLID_DT_REMINDER_REAL))
        return;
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
        task.SetReminderInstanceDate(row.GetDateTime(COLID_DT_INSTANCE));
    }
}

// Steps 2 to 4 of both loads.
void CompleteLoad(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, const CLoadItemParams* request)
{
    if (request != nullptr) {
        const FILETIME known = request->GetKnownModified();
        if (platform::FileTimeToTicks(known) != 0 && platform::FileTimeToTicks(known) < platform::FileTimeToTicks(item.GetModified()))
            item.SetLoadFlags(kChangedSinceKnown);
    }
    DbExec_E_CATEGORIES(db, tr, item);
    DbExec_E_ATTACHMENTS(db, tr, item, nullptr);
    DbExec_E_LINKEDITEMS(db, tr, item, nullptr);
    if (!item.HasUser(item.GetUserOwner()))
        item.AddUser(item.GetUserOwner());
}

} // namespace

void DbExec_G_NOTE4EDIT(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note)
{
    CSQLDataGetter row;
    AddCommonEditColumns(row);
    AddEditNotesColumns(row);
    row.AddDateTimeColumn(COLID_DT_START);
    CDbRowSet rows(db, tr);
    FetchItemRow(db, tr, "G_NOTE4EDIT", note, row, rows);
    ApplyCommonEditColumns(db, tr, note, row);
    ApplyEditNotes(db, tr, note, row);
    note.SetNoteDate(row.GetDateTime(COLID_DT_START));
    rows.Drop(QDB_SITE);
}

void DbExec_G_TASK4EDIT(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task)
{
    CSQLDataGetter row;
    AddCommonEditColumns(row);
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
    FetchItemRow(db, tr, "G_TASK4EDIT", task, row, rows);
    ApplyCommonEditColumns(db, tr, task, row);
    task.SetReminderFlags(0);
    task.SetLocation(row.GetString(COLID_SZ_LOCATION));
    ApplyEditNotes(db, tr, task, row);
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
    CompleteLoad(db, tr, note, request);
}

void DbLoadTaskForEdit(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, const CLoadItemParams* request)
{
    DbExec_G_TASK4EDIT(db, tr, task);
    CompleteLoad(db, tr, task, request);
}
