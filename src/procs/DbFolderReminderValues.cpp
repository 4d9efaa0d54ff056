/*
 * Reads a folder's default reminder spans from their table by folder and a fixed user name and
 * adds them to the caller's array in ascending order.
 */
#include "procs/DbFolderReminderValues.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DomainWidths.h"

namespace {

// The shared reminder values are stored under the database's own user.
constexpr const char16_t* kSharedValuesUser = u"DBA";

} // namespace

void DbExec_FOLDER_REMINDER_VALUES(CDbDataBase* db, CDbTransaction* tr, int folderUid, ReminderSpanArray& spans)
{
    CSQLDataSetter conditions;
    conditions.AddLong(COLID_UID, folderUid);
    conditions.AddString(COLID_SZ_USER, kSysName31, CString(kSharedValuesUser));
    CSQLDataGetter row;
    row.AddDoubleColumn(COLID_REMINDER_SPAN);
    CDbRowSet rows(db, tr);
    rows.Open(BuildTableSelectText(row, "FOLDER_REMINDER_VALUES", &conditions, "REMINDER_SPAN ASC"), &conditions, row,
              QDB_SITE);
    // Spans already in the array stay in front. The column counts days, so 0.25 becomes a span of
    // six hours.
    while (rows.Next(QDB_SITE))
        spans.Add(COleDateTimeSpan(row.GetDouble(COLID_REMINDER_SPAN)));
    rows.Drop(QDB_SITE);
}
