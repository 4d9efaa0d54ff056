/*
 * Loads the attachments and linked items of an item, or of one stored occurrence of a series, into
 * the containers the object already has. Both readers send the same parameters and treat a row in
 * one of two ways: it adds a stored entry, or it marks an entry already in the list as hidden in
 * the occurrence. The lists are not emptied first, so a repeated call adds the entries again.
 */
#include "procs/DbItemAttachments.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CBaseObj.h"
#include "items/CEventInstance.h"
#include "procs/DbItemRows.h"
#include "procs/DomainWidths.h"

namespace {

constexpr int kHidingMark = 0x3;     // both bits: the series' entry is hidden in the occurrence
constexpr int kOccurrenceOwn = 0x1;

// The parameters of both readers; false when a stored exception is asked for that is not stored.
bool AddItemParameters(CSQLDataSetter& parameters, const CBaseObj& item, const CEventInstance* exception)
{
    // An exception that is not stored has no rows to read; the readers then return without running
    // a statement and leave the list as it is.
    if (exception != nullptr && !exception->HasChangeFlags(exceptionchange::kStored))
        return false;
    parameters.AddLong(COLID_UID, item.GetUid());
    // The uid is the item's in both cases. The instance date picks the occurrence, and NULL stands
    // for the item itself.
    if (exception != nullptr)
        parameters.AddDateTime(COLID_DT_INSTANCE, exception->GetInstanceDate());
    else
        parameters.AddDateTime(COLID_DT_INSTANCE, COleDateTime(), 1);
    return true;
}

} // namespace

void DbExec_E_ATTACHMENTS(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception)
{
    CSQLDataSetter parameters;
    if (!AddItemParameters(parameters, item, exception))
        return;
    CAttachmentContainer& list = exception != nullptr ? exception->GetAttachments() : item.GetAttachments();
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID_ATTACH);
    row.AddLongColumn(COLID_ATYPE);
    row.AddStringColumn(COLID_NAME, kFName260);
    row.AddLongColumn(COLID_SIZEI);
    row.AddLongColumn(COLID_FLAGS);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    row.AddStringColumn(COLID_SZ_USER_MODIFIED, kSysName31);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_ATTACHMENTS", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        const int uid = row.GetLong(COLID_UID_ATTACH);
        const int flags = row.GetLong(COLID_FLAGS);
        // Both bits must be set: flags 3 hides an entry, while flags 1 falls through and adds one
        // that belongs to the occurrence.
        if ((flags & kHidingMark) == kHidingMark) {
            // The entry must already be in the list, from an earlier row or from before the call.
            // A mark that finds none is dropped without a message.
            for (int i = 0; i < list.GetSize(); ++i) {
                if (list[i].m_uid == uid) {
                    list[i].m_occurrenceFlags = 1;
                    list[i].m_state = attachstate::kHiddenInOccurrence;
                    break;
                }
            }
            continue;
        }
        CAttachmentInfo entry;
        entry.m_uid = uid;
        entry.m_type = row.GetLong(COLID_ATYPE);
        entry.m_name = row.GetString(COLID_NAME);
        // The column is a signed long; the cast brings a size above 2,147,483,647 that arrives
        // negative back to its unsigned value.
        entry.m_size = DWORD(row.GetLong(COLID_SIZEI));
        entry.m_occurrenceFlags = (flags & kOccurrenceOwn) != 0 ? 1 : 0;
        entry.m_state = attachstate::kStored;
        entry.m_modified = ReadLocalFileTime(row, COLID_DT_MODIFIED);
        entry.m_user = row.GetString(COLID_SZ_USER_MODIFIED);
        list.Add(entry);
    }
    rows.Drop(QDB_SITE);
    // An occurrence's list must not change the state flag of the whole item.
    if (exception == nullptr)
        item.UpdateAttachmentStateFlag();
}

// Works like the attachment reader, but finds the entry to hide by the uid of the linked item.
void DbExec_E_LINKEDITEMS(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception)
{
    CSQLDataSetter parameters;
    if (!AddItemParameters(parameters, item, exception))
        return;
    CLinkedItemContainer& list = exception != nullptr ? exception->GetLinkedItems() : item.GetLinkedItems();
    CSQLDataGetter row;
    for (int id : {COLID_UIDR, COLID_OBJ, COLID_F_DELETED, COLID_FLAGS})
        row.AddLongColumn(id);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_LINKEDITEMS", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        const int linked = row.GetLong(COLID_UIDR);
        const int flags = row.GetLong(COLID_FLAGS);
        // The mark is tested before an entry is built, since such a row would otherwise add the
        // same link a second time.
        if ((flags & kHidingMark) == kHidingMark) {
            for (int i = 0; i < list.GetSize(); ++i) {
                if (list[i].m_linkedUid == linked) {
                    list[i].m_flags = 1;
                    list[i].m_state = linkstate::kHiddenInOccurrence;
                    break;
                }
            }
            continue;
        }
        CLinkedItemInfo entry;
        entry.m_linkedUid = linked;
        entry.m_linkedKind = row.GetLong(COLID_OBJ);
        entry.m_flags = (flags & kOccurrenceOwn) != 0 ? 1 : 0;
        entry.m_state = linkstate::kStored;
        list.Add(entry);
    }
    rows.Drop(QDB_SITE);
    if (exception == nullptr)
        item.UpdateLinkedItemStateFlag();
}
