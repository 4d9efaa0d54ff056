// DbCalendarRange: everything a calendar view shows of a range, in the caller's transaction: the events
// of the request's event folders (folder type 3) through one group text, then the notes of the last
// calendar-notes entry (type 8) and the tasks of the last calendar-tasks entry (type 9) of the folder
// list. The database manager's calendar enumeration runs it in a transaction of its own. Failures are
// thrown as CDbStatus* (DbCallFrame.h).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CDbEnumItemsParams.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

// "12,15,": the identifiers of the list's event folders, each followed by a comma.
QRVN_PROCS_EXPORT CString MakeEventGroupText(const CDbEnumItemsParams& request);
// Runs the event reader when there are event folders, then the note and task readers for their entries
// when there are any; the request's current folder index is left on the last entry read.
QRVN_PROCS_EXPORT void DbEnumCalendarRange(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams* request);
