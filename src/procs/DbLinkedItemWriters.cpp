/*
 * Writes the pending link changes of an item, or of one occurrence of it, to the database.
 * DbSaveLinkedItems picks the list, runs one insert or delete per pending entry, and afterwards
 * sweeps out the entries still marked removed. The entry's state connects the steps: the insert
 * sets it to stored, and the delete changes it only when the link has to stay as a hidden mark.
 */
#include "procs/DbLinkedItemWriters.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CBaseObj.h"
#include "items/CEventInstance.h"
#include "procs/DbItemRows.h"

namespace {

constexpr DWORD kLinkedItemsChanged = 0x4000;

} // namespace

void DbSaveLinkedItems(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                       DWORD /*fieldMask*/, DWORD changeFlags)
{
    if ((changeFlags & kLinkedItemsChanged) == 0)
        return;
    CLinkedItemContainer& list = exception != nullptr ? exception->GetLinkedItems() : item.GetLinkedItems();
    const COleDateTime instanceDate = exception != nullptr ? exception->GetInstanceDate() : COleDateTime();
    // Nothing is taken out of the list during this pass, because the delete may still turn a
    // removed entry into a hidden one.
    for (int i = 0; i < list.GetSize(); ++i) {
        CLinkedItemInfo& entry = list[i];
        if (entry.m_state == linkstate::kNew)
            DbExec_I_LINKEDITEM(db, tr, item.GetUid(), instanceDate, entry.m_flags & 1, entry);
        else if (entry.m_state == linkstate::kRemoved)
            DbExec_D_LINKEDITEM(db, tr, item, exception, entry);
    }
    // Runs backwards so that RemoveAt does not shift entries that are still to be visited.
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        if (list[i].m_state == linkstate::kRemoved)
            list.RemoveAt(i);
    }
}

void DbExec_I_LINKEDITEM(CDbDataBase* db, CDbTransaction* tr, int itemUid, const COleDateTime& instanceDate,
                         int occurrence, CLinkedItemInfo& entry)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, itemUid);
    // The last argument is 1 when the link belongs to the item as a whole; the date then does not
    // count.
    parameters.AddDateTime(COLID_DT_INSTANCE, instanceDate, occurrence != 0 ? 0 : 1);
    parameters.AddLong(COLID_UIDR, entry.m_linkedUid);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_ID);
    CDbElementCall call(db, tr);
    call.Prepare("I_LINKEDITEM", parameters, &row, QDB_SITE);
    // The statement logs a refusal; a link stored already is the state the save wants.
    if (call.Execute() != 0 && !StatusNamesDuplicateKey(call.Statement()))
        ThrowDbFailure(call.Statement(), DbFailureLog::ProcedureMessage, QDB_SITE);
    call.Drop(QDB_SITE);
    // Also reached after a duplicate key, so a link that was already there is not inserted again
    // by the next save.
    entry.m_state = linkstate::kStored;
}

void DbExec_D_LINKEDITEM(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                         CLinkedItemInfo& entry)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, item.GetUid());
    parameters.AddLong(COLID_OBJ, item.GetKind());
    parameters.AddDateTime(COLID_DT_INSTANCE, exception != nullptr ? exception->GetInstanceDate() : COleDateTime(),
                           exception != nullptr ? 0 : 1);
    parameters.AddLong(COLID_UIDR, entry.m_linkedUid);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_FLAGS);
    DbExecOneRow(db, tr, "D_LINKEDITEM", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    // With any other answer the entry keeps its removed state, which is what makes the sweep in
    // DbSaveLinkedItems drop it.
    if (row.GetLong(COLID_FLAGS, 0) == kHidingMarkKept) {
        entry.m_flags = 1;
        entry.m_state = linkstate::kHiddenInOccurrence;
    }
}
