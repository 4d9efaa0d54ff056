/*
 * Passes a section, a folder and its check state to one stored procedure that returns no row.
 */
#include "procs/DbFolderCheck.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"

void DbExec_U_FOLDERCHECK(CDbDataBase* db, CDbTransaction* tr, int section, int folderUid, int checked)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_STYPE, section);
    parameters.AddLong(COLID_UID, folderUid);
    parameters.AddLong(COLID_F_SELECT, checked != 0 ? 1 : 0);
    DbExecNoResult(db, tr, "U_FOLDERCHECK", &parameters, QDB_SITE);
}
