// DbItemReports: the report readers of events, notes and tasks (the rows of E_EVENTS_REPORT_GROUP,
// E_NOTES_REPORT_GROUP, E_TASKS_REPORT_GROUP, read through the one-folder procedures folder by folder) and
// of the deleted items (E_DELETEDITEMS_REPORT), in the calling frame (DbCallFrame.h). They build no items: every row becomes a table row (CBaseVisualItem) with
// the cells of the fields the request's table shows or sorts by, selected column by column, and goes to
// the table while the statement still fetches. The view's search criteria (the request's filter) become
// the procedure's search values (DbReportSearch.h). Failures are thrown as CDbStatus*; a row the table
// refuses throws a memory exception, and the rows appended before stay in the table.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

class CDbEnumItemsReportParams;

// Flag bits of report rows that the row flags of the views (rowflag) do not name.
namespace reportrow {
constexpr DWORD kOwner = 0x01000000; // the connection's user owns the item
constexpr DWORD kTask = 0x04000000;  // every task row
} // namespace reportrow

// The events of the folders of group (folder ids each followed by a comma); an empty group is logged and
// thrown as 0x80040552. Start and End are local times (all-day dates as stored), Start Day the local
// start's date, Duration the span between them.
QRVN_PROCS_EXPORT void DbExec_E_EVENTS_REPORT_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request,
                                  const CString& group);
// The notes of the group's folders; the Notes cell is the text with tabs and carriage returns as blanks,
// the ends trimmed and runs of blanks collapsed.
QRVN_PROCS_EXPORT void DbExec_E_NOTES_REPORT_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request,
                                 const CString& group);
// The tasks of the group's folders under the task list's constraints; request must be a
// CDbEnumTasksReportParams. An open task due before today is marked overdue.
QRVN_PROCS_EXPORT void DbExec_E_TASKS_REPORT_GROUP(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request,
                                 const CString& group);
// The deleted items of the folder entry at the request's current index (an index outside the list or an
// entry without identifier is logged and thrown as 0x80040552). A row not marked deleted is logged with
// its uid and skipped.
QRVN_PROCS_EXPORT void DbExec_E_DELETEDITEMS_REPORT(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request);
