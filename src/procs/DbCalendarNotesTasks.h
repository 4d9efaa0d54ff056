// DbCalendarNotesTasks: the notes (E_NOTES_ALL_CALENDAR) and tasks (E_TASKS_ALL_CALENDAR) that a
// calendar view shows beside its events: those of the folder entry at the request's current index
// (folder type 8 for notes, 9 for tasks), handed row by row to the request's callback like the events
// (DbCalendarEvents.h). Dates are local and taken as stored. An entry that is missing, has no
// identifier or has another folder type fails with 0x80040552 before anything runs; other failures
// are thrown as CDbStatus* (DbCallFrame.h).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CDbEnumItemsParams.h"
#include "procs/LibraryExport.h"

QRVN_PROCS_EXPORT void DbExec_E_NOTES_ALL_CALENDAR(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request);
// Binds the task option as CONSTRAINTS_INCL_COMPLETED and the option "overdue tasks on today" of the
// options in force as CONSTRAINTS_SHOW_OVERDUE_TODAY; never selects the GUID.
QRVN_PROCS_EXPORT void DbExec_E_TASKS_ALL_CALENDAR(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request);
