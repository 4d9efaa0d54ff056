/*
 * Counts or lists a folder's items of one kind through two procedures that take the same three
 * parameters. The listing asks for the count first, sizes the caller's array from it and then
 * fills the entries row by row. The two run as separate statements, so their results can differ in
 * number.
 */
#include "procs/DbFolderContent.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DomainWidths.h"

namespace {

// Both procedures get their parameters from here, so that the count and the list concern the same
// user, folder and kind.
void AddFolderContentParameters(CSQLDataSetter& parameters, CDbDataBase* db, int folderUid, int itemKind)
{
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_UIDFOLDER, folderUid);
    parameters.AddLong(COLID_OBJ, itemKind);
}

} // namespace

void DbExec_G_FOLDERCONTENT_COUNT(CDbDataBase* db, CDbTransaction* tr, int folderUid, int itemKind, int& count)
{
    CSQLDataSetter parameters;
    AddFolderContentParameters(parameters, db, folderUid, itemKind);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    DbExecOneRow(db, tr, "G_FOLDERCONTENT_COUNT", &parameters, row, QDB_SITE);
    count = row.GetLong(COLID_NUM);
}

void DbExec_E_FOLDERCONTENT(CDbDataBase* db, CDbTransaction* tr, int folderUid, int itemKind, CUIntArray& uids)
{
    int count = 0;
    DbExec_G_FOLDERCONTENT_COUNT(db, tr, folderUid, itemKind, count);
    // The count has succeeded by now, so a failure there leaves the caller's array untouched.
    // Emptying before sizing keeps identifiers of an earlier call out of the entries.
    uids.RemoveAll();
    uids.SetSize(count);

    CSQLDataSetter parameters;
    AddFolderContentParameters(parameters, db, folderUid, itemKind);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_FOLDERCONTENT", &parameters), &parameters, row, QDB_SITE);
    // Items added by another user since the count arrive as further rows: the array grows for them, so
    // the export still writes every item it lists.
    for (int index = 0; rows.Next(QDB_SITE); ++index)
        uids.SetAtGrow(index, UINT(row.GetLong(COLID_UID)));
    rows.Drop(QDB_SITE);
}
