/*
 * Reads the dated notes and tasks of one calendar folder entry through two stored procedures. Both
 * readers follow the same path: check the request's current folder entry, bind the parameters,
 * declare the result columns, then give EnumerateItemRows a callback that turns the current row
 * into an item. The helpers above them hold what notes and tasks share. Optional columns are
 * declared and read under separate tests of the same request fields, so a condition changed on one
 * side has to change on the other.
 */
#include "procs/DbCalendarNotesTasks.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesProgram.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CFolderInfo.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "procs/DbItemRows.h"
#include "procs/EnumerateItemRows.h"
#include "procs/DomainWidths.h"

#include <memory>

namespace {

constexpr int kCalendarListLength = 1023;

// The folder entry the reader is asked for, or a thrown 0x80040552.
const CFolderInfoEx& CalendarEntry(const CDbEnumItemsParams& request, int folderType)
{
    // The tests run left to right, so the null check guards the two member reads after it.
    const CFolderInfoEx* entry = request.GetCurrentFolder();
    if (entry == nullptr || entry->m_uid == 0 || entry->m_folderType != folderType)
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, CString(u"No calendar folder entry of the kind asked for"));
    // The caller gets a reference to the entry the request handed out, not a copy, so it must not
    // outlive that entry.
    return *entry;
}

// Both readers append these after their own parameters. The folder comes in as a separate argument
// because it is taken from the checked entry, not from the request's filter.
void AddFilterParameters(CSQLDataSetter& parameters, const CDbEnumItemsParams& request, int folderUid)
{
    parameters.AddLong(COLID_UID_FILTER, request.m_filterUid);
    parameters.AddLong(COLID_UID_FILTER_TYPE, request.m_filterKind);
    parameters.AddLong(COLID_PARENT, folderUid);
    parameters.AddLong(COLID_STYPE, request.m_section);
    // Any nonzero selection is sent as 1: a selection of 5 and one of 1 reach the procedure alike.
    parameters.AddLong(COLID_F_SELECT, request.m_selection != 0 ? 1 : 0);
}

// Declares the columns that depend on the request. ApplyCommonColumns later reads the GUID,
// categories and users under the same tests, and its guid argument has to equal the one given
// here, or it would read a column that was never declared.
void AddListColumns(CSQLDataGetter& row, const CDbEnumItemsParams& request, bool guid)
{
    // Takes the same notes mode that the readers later hand to EnumerateItemRows and ReadNotes;
    // the three have to agree.
    AddNotesColumn(row, request.m_notesMode);
    if (guid)
        row.AddStringColumn(COLID_GUID, kGuid250);
    if (request.m_wantCategories != 0)
        row.AddStringColumn(COLID_SZ_CATEGORIES, kCalendarListLength);
    if (request.m_wantUsers != 0)
        row.AddStringColumn(COLID_SZ_USERS, kCalendarListLength);
}

void AddFlagColumns(CSQLDataGetter& row)
{
    for (int id : {COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ATTACH, COLID_FLAG_FOREIGN, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
}

// Identity, the flags and access, and the lists every calendar note and task row carries.
void ApplyCommonColumns(CBaseObj& item, const CSQLDataGetter& row, const CDbEnumItemsParams& request, bool guid)
{
    // The column holds the access code as an offset from kCodeNormal, so a stored 0 comes out as
    // kCodeNormal itself.
    const int accessCode = row.GetLong(COLID_FLAG_ACCESS) + itemaccess::kCodeNormal;
    const int foreign = row.GetLong(COLID_FLAG_FOREIGN);
    if (row.GetLong(COLID_FLAG_OWNER) != 0)
        item.SetLoadFlags(itemload::kOwner);
    if (row.GetLong(COLID_FLAG_LOCKED) != 0)
        item.SetStateFlags(itemstate::kLocked);
    if (row.GetLong(COLID_FLAG_ATTACH) != 0)
        item.SetStateFlags(itemstate::kHasAttachments);
    // Compares the shifted code, not the raw column. A private item gets the access flag only when
    // it is not foreign; a foreign private one still gets its access code below.
    if (accessCode == itemaccess::kCodePrivate && foreign == 0)
        item.SetLoadFlags(itemload::kAccess);
    item.SetAccessCode(accessCode, 1);
    if (guid)
        item.SetGuid(row.GetString(COLID_GUID));
    if (request.m_wantCategories != 0)
        ApplyRowCategories(row, request.m_categories, item);
    // The users column is selected for the whole list, but a foreign row leaves it unread, so such
    // an item gets no users from here.
    if (request.m_wantUsers != 0 && foreign == 0)
        ApplyRowUsers(row, item);
}

// Needs the three identifier columns and the modification time, which each reader declares for
// itself. The modification time goes through ReadLocalFileTime, while the calendar dates are read
// elsewhere just as they are stored.
void ApplyIdentity(CBaseObj& item, const CSQLDataGetter& row)
{
    item.SetFolderUid(row.GetLong(COLID_UIDFOLDER));
    item.SetUid(row.GetLong(COLID_UID));
    item.SetModified(ReadLocalFileTime(row, COLID_DT_MODIFIED));
    item.SetPrimaryCategoryUid(UINT(row.GetLong(COLID_UID_CATEGORY)));
}

} // namespace

void DbExec_E_NOTES_ALL_CALENDAR(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request)
{
    // Comes first so that a wrong folder entry throws before any parameter is bound or any
    // statement runs.
    const CFolderInfoEx& entry = CalendarEntry(*request, foldertype::kCalendarNotes);
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, request->m_user);
    parameters.AddDateTime(COLID_DT_FROM, request->m_rangeStart);
    parameters.AddDateTime(COLID_DT_TO, request->m_rangeEnd);
    parameters.AddLong(COLID_GET_PRIVATE, request->m_privateMode);
    parameters.AddLong(COLID_GET_CATEGORIES, request->m_wantCategories);
    parameters.AddLong(COLID_GET_USERS, request->m_wantUsers);
    AddFilterParameters(parameters, *request, entry.m_uid);

    // Worked out once and used for both declaring and reading the GUID, which keeps the two in
    // step.
    const bool guid = request->m_wantGuid != 0;
    CSQLDataGetter row;
    for (int id : {COLID_UIDFOLDER, COLID_UID, COLID_UID_CATEGORY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
    AddListColumns(row, *request, guid);
    AddFlagColumns(row);
    // The callback captures by reference and reads the current row through the shared getter, so
    // it may run only while this function's locals are alive.
    EnumerateItemRows(db, tr, *request, "E_NOTES_ALL_CALENDAR", parameters, row, request->m_notesMode, [&] {
        auto note = std::make_unique<CNoteObj>();
        ApplyIdentity(*note, row);
        note->SetName(row.GetString(COLID_SZ_NAME));
        ReadNotes(db, tr, row, request->m_notesMode, *note, QDB_SITE);
        note->SetNoteDate(row.GetDateTime(COLID_DT_START));
        ApplyCommonColumns(*note, row, *request, guid);
        // Returning the unique_ptr passes ownership on; if a step above throws, the half-filled
        // note is freed.
        return note;
    });
}

void DbExec_E_TASKS_ALL_CALENDAR(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request)
{
    const CFolderInfoEx& entry = CalendarEntry(*request, foldertype::kCalendarTasks);
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, request->m_user);
    parameters.AddDateTime(COLID_DT_FROM, request->m_rangeStart);
    parameters.AddDateTime(COLID_DT_TO, request->m_rangeEnd);
    // Today's date is supplied by the program, so the procedure does not have to take it from the
    // database server's clock.
    parameters.AddDateTime(COLID_DT_CURRENT, GetCurrentDate());
    parameters.AddLong(COLID_CONSTRAINTS_INCL_COMPLETED, request->m_taskOption);
    parameters.AddLong(COLID_CONSTRAINTS_SHOW_OVERDUE_TODAY, GetCoreOptions()->overdueTasksOnToday ? 1 : 0);
    parameters.AddLong(COLID_GET_PRIVATE, request->m_privateMode);
    parameters.AddLong(COLID_GET_REMINDERS, request->m_wantReminders);
    parameters.AddLong(COLID_GET_CATEGORIES, request->m_wantCategories);
    parameters.AddLong(COLID_GET_USERS, request->m_wantUsers);
    AddFilterParameters(parameters, *request, entry.m_uid);

    CSQLDataGetter row;
    // Several columns declared from here on, such as the start and due dates and the recurrence
    // set, are not read by name in this function. The row helpers in the callback receive the
    // whole row, so check them before dropping or renaming a column.
    for (int id : {COLID_UIDFOLDER, COLID_UID, COLID_UID_CATEGORY})
        row.AddLongColumn(id);
    for (int id : {COLID_DT_MODIFIED, COLID_DT_START, COLID_DT_DUE, COLID_DT_COMPLETED})
        row.AddDateTimeColumn(id);
    for (int id : {COLID_PRIORITY, COLID_STATUS, COLID_PERCENTAGE, COLID_FLAG_RECUREXCEPTION})
        row.AddLongColumn(id);
    row.AddStringColumn(COLID_SZ_NAME, kName255);
    row.AddStringColumn(COLID_SZ_LOCATION, kLocation250);
    // The false here pairs with the false given to ApplyCommonColumns in the callback: the GUID is
    // neither selected nor read.
    AddListColumns(row, *request, false);
    for (int id : {COLID_RECUR_FLAGS, COLID_RECUR_WEEK_START, COLID_RECUR_SPAN, COLID_RECUR_DAY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_RECUR_START);
    row.AddLongColumn(COLID_RECUR_END_COUNT);
    row.AddDateTimeColumn(COLID_RECUR_END);
    row.AddDateTimeColumn(COLID_DT_REMINDER_REAL);
    row.AddLongColumn(COLID_FLAG_SNOOZED);
    AddFlagColumns(row);
    EnumerateItemRows(db, tr, *request, "E_TASKS_ALL_CALENDAR", parameters, row, request->m_notesMode, [&] {
        auto task = std::make_unique<CTaskObj>();
        ApplyIdentity(*task, row);
        ApplyRowTaskDates(row, *task);
        task->SetPriority(row.GetLong(COLID_PRIORITY));
        task->SetName(row.GetString(COLID_SZ_NAME));
        task->SetLocation(row.GetString(COLID_SZ_LOCATION));
        ReadNotes(db, tr, row, request->m_notesMode, *task, QDB_SITE);
        ApplyRowRecurrence(row, *task);
        // Without a reminder time the task keeps the reminder state of a new CTaskObj, and the
        // snoozed column is not looked at.
        if (row.IsNotNull(COLID_DT_REMINDER_REAL)) {
            task->SetRealReminderTime(row.GetDateTime(COLID_DT_REMINDER_REAL));
            task->SetReminderOn(row.GetLong(COLID_FLAG_SNOOZED) != 0);
        }
        ApplyCommonColumns(*task, row, *request, false);
        // After the recurrence, whose setter clears it.
        if (row.GetLong(COLID_FLAG_RECUREXCEPTION) != 0)
            task->SetStateFlags(itemstate::kTaskRecurrenceException);
        return task;
    });
}
