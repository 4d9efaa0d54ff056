/*
 * Stores new and changed notes and tasks through I_NOTE, U_NOTE, I_TASK and U_TASK. An insert
 * checks its dates, writes the notes, binds the item's columns and takes the identifier and times
 * from the row that comes back. An update first asks WritesRow whether the change words concern
 * the row, and ends there if they do not. The notes are written before the columns are bound,
 * because the row carries what WriteItemNotes returns.
 */
#include "procs/DbNoteTaskWriters.h"

#include "core/dates/RecurrenceFlags.h"
#include "core/dates/SupportTimeZone.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "procs/DbItemNotes.h"
#include "procs/DbItemWriterValues.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/DomainWidths.h"

namespace {

constexpr int kNotesKept = 4096;
constexpr DWORD kRowWritten = 0x00100000;

// Whether the save changed something the row holds; when it did not, the item is only touched (so that
// others learn of its attachments, links or reminder) unless the change words name nothing at all
// beyond the categories' and the reminder's own bits.
bool WritesRow(CDbDataBase* db, CDbTransaction* tr, int uid, DWORD fieldMask, DWORD changeFlags, DWORD watchedFields,
               DWORD watchedChanges)
{
    // One common bit in either word is enough. A note saved with field mask 0x40 meets its watched
    // 0x50 and is written in full.
    if ((fieldMask & watchedFields) != 0 || (changeFlags & watchedChanges) != 0)
        return true;
    // 0xC8 stands for the bits 0x80, 0x40 and 0x08. With field mask 0, change flags 0x40 leave
    // nothing after masking and the database is not called, while 0x20 remains and the item is
    // touched.
    if (fieldMask != 0 || (changeFlags & ~DWORD(0xC8)) != 0)
        DbExec_V_UPDATE(db, tr, uid);
    // False covers both the touched and the ignored item; the caller returns at once in either
    // case, before any notes are written.
    return false;
}

CString DeletingUser(CDbDataBase* db, const CBaseObj& item)
{
    // The name comes from the connection, not from the item's current user; an item that is not
    // deleted gives an empty string.
    return item.HasStateFlags(itemstate::kDeleted) ? db->GetUser() : CString();
}

// The first columns of both inserts, up to SZ_NAME.
void AddNewItemColumns(CSQLDataSetter& parameters, CDbDataBase* db, const CBaseObj& item,
                       const CString* user = nullptr)
{
    parameters.AddLong(COLID_UIDFOLDER, item.GetFolderUid());
    parameters.AddString(COLID_SZ_USER_OWNER, kSysName31, item.GetUserOwner());
    // A null user and an empty one are bound alike, so callers need not tell them apart.
    AddOptionalString(parameters, COLID_SZ_USER_CREATED, kSysName31, user ? *user : CString());
    AddOptionalString(parameters, COLID_SZ_USER_DELETED, kSysName31, DeletingUser(db, item));
    parameters.AddLong(COLID_FLAG_ACCESS, DbAccessFlag(item));
    parameters.AddLong(COLID_FLAG_LOCKED, DbLockedFlag(item));
    parameters.AddString(COLID_GUID, kGuid250, item.GetGuid());
    AddOptionalString(parameters, COLID_SZ_NAME, kName255, item.GetStoredName());
}

// The first columns of both updates, up to SZ_NAME.
void AddStoredItemColumns(CSQLDataSetter& parameters, const CBaseObj& item, const CString* modifier = nullptr)
{
    // Unlike an insert, an update names the row by its identifier and sends neither the GUID nor a
    // creating or deleting user.
    parameters.AddLong(COLID_UID, item.GetUid());
    parameters.AddLong(COLID_UIDFOLDER, item.GetFolderUid());
    parameters.AddString(COLID_SZ_USER_OWNER, kSysName31, item.GetUserOwner());
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, kSysName31, modifier ? *modifier : CString());
    parameters.AddLong(COLID_FLAG_ACCESS, DbAccessFlag(item));
    parameters.AddLong(COLID_FLAG_LOCKED, DbLockedFlag(item));
    AddOptionalString(parameters, COLID_SZ_NAME, kName255, item.GetStoredName());
}

void ReadInsertedRow(const CSQLDataGetter& row, CBaseObj& item)
{
    item.SetUid(row.GetLong(COLID_UID));
    // The procedure returns one time, in UTC. It is converted to local time and used for both
    // creation and modification, so a new item starts with the two equal.
    const FILETIME modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
    item.SetCreated(modified);
    item.SetModified(modified);
}

void AddInsertedColumns(CSQLDataGetter& row)
{
    row.AddLongColumn(COLID_UID);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
}

// Only the null status counts as no date. A date with an invalid status still counts as present
// and therefore goes through the insert's range check.
bool HasNoteDate(const CNoteObj& note) { return note.GetNoteDate().GetStatus() != COleDateTime::null; }

// The task's dates as its row holds them; a date that is not sent is NULL.
struct TaskDates {
    bool start = false;
    bool due = false;
    bool completed = false;
    bool recurrenceStart = false;
    bool recurrenceEnd = false;
};

TaskDates SentTaskDates(const CTaskObj& task, bool startNeedsDue)
{
    TaskDates sent;
    // Decided before the start date, which may depend on it. With startNeedsDue, a task that has a
    // start but no due date sends no start; without it the start is sent alone.
    sent.due = task.HasStateFlags(itemstate::kTaskDueDate);
    sent.start = task.HasStateFlags(itemstate::kTaskStartDate) && (sent.due || !startNeedsDue);
    sent.completed = task.HasStateFlags(itemstate::kTaskCompleted);
    sent.recurrenceStart = task.IsRecurring() != FALSE;
    // Follows the end bit of the recurrence flags only, whereas the recurrence start follows
    // IsRecurring.
    sent.recurrenceEnd = (task.GetRecurrenceFlags() & recur::kHasEnd) != 0;
    return sent;
}

// A start date has no upper bound of its own: it lies before the due date, which has one.
void CheckTaskDates(const CTaskObj& task, const TaskDates& sent, DbCallSite site)
{
    // Only the insert calls this check, and there SentTaskDates lets a start through only with a
    // due date. Under the update's rule a start could arrive without one, and the reasoning above
    // would no longer hold.
    if (sent.start && task.GetTaskStartDate() < DbEarliestStoredDate())
        DbRefuseValue(u"The task's start date lies before the stored range", site);
    // Each date is tested only if it will be sent, so whatever an unused date field holds cannot
    // make the insert fail.
    if ((sent.due && !IsStoredDate(task.GetDueDate())) || (sent.completed && !IsStoredDate(task.GetCompletedDate())) ||
        (sent.recurrenceStart && !IsStoredDate(task.GetStartDate())) ||
        (sent.recurrenceEnd && !IsStoredDate(task.GetEndDate())))
        DbRefuseValue(u"A date of the task lies outside the stored range", site);
}

// The columns the task insert and update share, from SZ_LOCATION to NOTES_TB.
void AddTaskRow(CSQLDataSetter& parameters, const CTaskObj& task, const TaskDates& sent, const DbNotesBlobs& notes)
{
    AddOptionalString(parameters, COLID_SZ_LOCATION, kLocation250, task.GetLocation());
    // The last argument marks NULL: 0 sends the date, 1 sends none, whatever the item's field
    // holds.
    parameters.AddDateTime(COLID_DT_START, task.GetTaskStartDate(), sent.start ? 0 : 1);
    parameters.AddDateTime(COLID_DT_DUE, task.GetDueDate(), sent.due ? 0 : 1);
    parameters.AddDateTime(COLID_DT_COMPLETED, task.GetCompletedDate(), sent.completed ? 0 : 1);
    parameters.AddLong(COLID_PRIORITY, task.GetPriority());
    parameters.AddLong(COLID_STATUS, task.GetStatus());
    parameters.AddLong(COLID_PERCENTAGE, task.GetPercentComplete());
    parameters.AddLong(COLID_FLAG_DELETE_COMPLETED, task.HasStateFlags(itemstate::kTaskDeleteCompleted) ? 1 : 0);
    parameters.AddLong(COLID_FLAG_RECUREXCEPTION, task.HasStateFlags(itemstate::kTaskRecurrenceException) ? 1 : 0);
    parameters.AddLong(COLID_RECUR_FLAGS, int32_t(task.GetRecurrenceFlags()));
    parameters.AddLong(COLID_RECUR_WEEK_START, task.GetFirstDayOfWeek());
    parameters.AddLong(COLID_RECUR_SPAN, task.GetInterval());
    parameters.AddLong(COLID_RECUR_DAY, task.GetDayOfMonth());
    parameters.AddDateTime(COLID_RECUR_START, task.GetStartDate(), sent.recurrenceStart ? 0 : 1);
    parameters.AddLong(COLID_RECUR_END_COUNT, task.GetOccurrenceCount());
    parameters.AddDateTime(COLID_RECUR_END, task.GetEndDate(), sent.recurrenceEnd ? 0 : 1);
    AddNotesBlobs(parameters, notes);
}

} // namespace

void DbExec_I_NOTE(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note)
{
    const bool dated = HasNoteDate(note);
    // Tested before WriteItemNotes, so that a refused date leaves no notes behind.
    if (dated && !IsStoredDate(note.GetNoteDate()))
        DbRefuseValue(u"The note's date lies outside the stored range", QDB_SITE);
    const DbNotesBlobs notes = WriteItemNotes(db, tr, note, kNotesKept, QDB_SITE);
    CSQLDataSetter parameters;
    AddNewItemColumns(parameters, db, note);
    parameters.AddDateTime(COLID_DT_START, note.GetNoteDate(), dated ? 0 : 1);
    AddNotesBlobs(parameters, notes);
    CSQLDataGetter row;
    AddInsertedColumns(row);
    DbExecOneRow(db, tr, "I_NOTE", &parameters, row, QDB_SITE);
    // Reached only when the insert succeeded; after a failure the note still has its former
    // identifier and times.
    ReadInsertedRow(row, note);
}

void DbExec_U_NOTE(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    if (!WritesRow(db, tr, note.GetUid(), fieldMask, changeFlags, 0x50, 0xF11))
        return;
    const DbNotesBlobs notes = WriteItemNotes(db, tr, note, kNotesKept, QDB_SITE);
    CSQLDataSetter parameters;
    AddStoredItemColumns(parameters, note);
    parameters.AddDateTime(COLID_DT_START, note.GetNoteDate(), HasNoteDate(note) ? 0 : 1);
    AddNotesBlobs(parameters, notes);
    // Bound as 1 on each full update, since the notes are written again even if only another
    // column changed.
    parameters.AddLong(COLID_F_NOTES, 1);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "U_NOTE", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    note.SetModified(UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED)));
}

void DbExec_I_TASK(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, const CString* user)
{
    // The insert asks for the stricter start date rule and runs CheckTaskDates on the result
    // before anything is stored.
    const TaskDates sent = SentTaskDates(task, true);
    CheckTaskDates(task, sent, QDB_SITE);
    const DbNotesBlobs notes = WriteItemNotes(db, tr, task, kNotesKept, QDB_SITE);
    CSQLDataSetter parameters;
    AddNewItemColumns(parameters, db, task, user);
    AddTaskRow(parameters, task, sent, notes);
    CSQLDataGetter row;
    AddInsertedColumns(row);
    DbExecOneRow(db, tr, "I_TASK", &parameters, row, QDB_SITE);
    ReadInsertedRow(row, task);
}

void DbExec_U_TASK(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags,
                   const CString* modifier)
{
    // Tasks watch more bits than notes. Change flag 0x2 alone writes a task's row in full, but
    // only touches a note, because 0xF11 lacks that bit.
    if (!WritesRow(db, tr, task.GetUid(), fieldMask, changeFlags, 0xFF0, 0xF13))
        return;
    // Here a start date goes out even without a due date, unlike in the insert.
    const TaskDates sent = SentTaskDates(task, false);
    const DbNotesBlobs notes = WriteItemNotes(db, tr, task, kNotesKept, QDB_SITE);
    CSQLDataSetter parameters;
    AddStoredItemColumns(parameters, task, modifier);
    AddTaskRow(parameters, task, sent, notes);
    parameters.AddLong(COLID_F_NOTES, 1);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "U_TASK", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    task.SetModified(UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED)));
    // Set after the procedure has succeeded. A task that was only touched, or not stored at all,
    // returns earlier and does not get the flag from this call.
    task.SetLoadFlags(kRowWritten);
}
