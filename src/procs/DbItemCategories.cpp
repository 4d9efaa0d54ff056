/*
 * Refills an item's category list from the rows stored for its kind and uid, then derives the
 * primary category from that list.
 */
#include "procs/DbItemCategories.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CBaseObj.h"

void DbExec_E_CATEGORIES(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item)
{
    // Emptied before the read, so that loading an item again doesn't double its categories and
    // index 0 below is a stored one.
    item.GetCategories().RemoveAll();
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_OBJ, item.GetKind());
    parameters.AddLong(COLID_UID, item.GetUid());
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID_CATEGORY);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_CATEGORIES", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE))
        item.GetCategories().Add(UINT(row.GetLong(COLID_UID_CATEGORY)));
    rows.Drop(QDB_SITE);
    if (item.GetCategories().GetSize() > 0)
        item.SetPrimaryCategoryUid(item.GetCategories()[0]);
}
