/*
 * Turns the rows of E_TASKS_TASKPAD into visual items for the task pad's table. The table's shown
 * and sorting field ids decide which optional columns are declared; the declared list then forms
 * the select text, receives the values and drives the building of the cells. A row is therefore
 * assembled by walking the same CSQLDataGetter that was filled before the procedure was opened.
 * Finished items pass one by one into the table, which owns them from then on.
 */
#include "procs/DbTaskPad.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodeBasics.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CBaseColumnField.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderElem.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "platform/base/Exceptions.h"
#include "procs/DbItemRows.h"
#include "procs/DbRowLists.h"
#include "procs/DomainWidths.h"

#include <memory>

namespace {

constexpr int kPadListLength = 1023;
constexpr int kPadNotesLength = 255;

// The fields the pad shows, then those it sorts by that it does not show.
CUIntArray PadFieldIds(const ITaskPadTable& table)
{
    // A sorting id is compared with the list as it grows, so repeats between the two lists and
    // within the sorting list are both dropped. Shown 15 and 1026 with sorting 1026 and 18 gives
    // 15, 1026, 18. A repeated id would declare its column twice and give the row two cells for
    // one field.
    CUIntArray ids;
    table.GetColumnFieldIds(ids);
    CUIntArray sorting;
    table.GetSortingFieldIds(sorting);
    for (int i = 0; i < sorting.GetSize(); ++i) {
        bool known = false;
        for (int j = 0; j < ids.GetSize() && !known; ++j)
            known = ids[j] == sorting[i];
        if (!known)
            ids.Add(sorting[i]);
    }
    return ids;
}

bool HasField(const CUIntArray& ids, UINT id)
{
    for (int i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return true;
    return false;
}

// Whatever is declared here must have a matching case in ApplyColumn, or the value is fetched and
// dropped. The reminder time needs no case because DT_REMINDER_REAL is among the fixed columns.
void AddFieldColumn(CSQLDataGetter& row, UINT fieldId)
{
    switch (fieldId) {
    case taskpadfield::kNotesIcon: row.AddLongColumn(COLID_F_NOTES); break;
    case taskpadfield::kAttachment: row.AddLongColumn(COLID_FLAG_ATTACH); break;
    case taskpadfield::kOwner: row.AddStringColumn(COLID_SZ_USER_OWNER, kSysName31); break;
    case taskpadfield::kTitle: row.AddStringColumn(COLID_SZ_NAME, kName255); break;
    case taskpadfield::kLocation: row.AddStringColumn(COLID_SZ_LOCATION, kLocation250); break;
    case taskpadfield::kCategories: row.AddStringColumn(COLID_SZ_CATEGORIES, kPadListLength); break;
    case taskpadfield::kNotes: row.AddStringColumn(COLID_NOTES_TT, kPadNotesLength); break;
    case taskpadfield::kStartDate: row.AddDateTimeColumn(COLID_DT_START); break;
    case taskpadfield::kDueDate: row.AddDateTimeColumn(COLID_DT_DUE); break;
    case taskpadfield::kStatus: row.AddLongColumn(COLID_STATUS); break;
    case taskpadfield::kPercentComplete: row.AddLongColumn(COLID_PERCENTAGE); break;
    default: break; // the folder and the reminder time come from other columns; others select nothing
    }
}

// Any nonzero value sets the flag, and bits set by earlier columns stay.
void AddFlagIf(CBaseVisualItem& item, const CSQLDataGetter& row, int columnId, DWORD flag)
{
    if (row.GetLong(columnId) != 0)
        item.m_flags |= flag;
}

// One selected column into the row, in the order of the column list.
void ApplyColumn(CBaseVisualItem& item, const CSQLDataGetter& row, int columnId, const CDbEnumTaskPadParams& request)
{
    switch (columnId) {
    case COLID_FLAG_OWNER: AddFlagIf(item, row, columnId, taskpadrow::kOwner); break;
    case COLID_FLAG_LOCKED: AddFlagIf(item, row, columnId, taskpadrow::kLocked); break;
    // Unlike the other flag columns, this one counts only when it is exactly 1; another nonzero
    // access value does not mark the row private.
    case COLID_FLAG_ACCESS:
        if (row.GetLong(columnId) == 1)
            item.m_flags |= taskpadrow::kPrivate;
        break;
    case COLID_RECUR_FLAGS: AddFlagIf(item, row, columnId, taskpadrow::kRecurring); break;
    case COLID_FLAG_RECUREXCEPTION: AddFlagIf(item, row, columnId, taskpadrow::kRecurrenceException); break;
    // The notes and attachment flags depend on the pad's fields: their columns are declared only
    // when the pad shows or sorts by them, so otherwise these bits stay clear.
    case COLID_F_NOTES: AddFlagIf(item, row, columnId, taskpadrow::kNotes); break;
    case COLID_FLAG_ATTACH: AddFlagIf(item, row, columnId, taskpadrow::kAttachments); break;
    // The cell is added even for a NULL reminder, while the flags need a real one. FLAG_SNOOZED
    // has no case of its own and is read here, so it must stay among the fixed columns.
    case COLID_DT_REMINDER_REAL:
        item.AddField(new CDateTimeColumnField(taskpadfield::kReminderTime, row.GetDateTime(columnId), FALSE));
        if (row.IsNotNull(columnId)) {
            item.m_flags |= taskpadrow::kReminder;
            if (row.GetLong(COLID_FLAG_SNOOZED) != 0)
                item.m_flags |= taskpadrow::kSnoozed;
        }
        break;
    case COLID_SZ_USER_OWNER:
        item.AddField(new CTextColumnField(taskpadfield::kOwner, row.GetString(columnId)));
        break;
    case COLID_SZ_NAME: item.AddField(new CTextColumnField(taskpadfield::kTitle, row.GetString(columnId))); break;
    case COLID_SZ_LOCATION:
        item.AddField(new CTextColumnField(taskpadfield::kLocation, row.GetString(columnId)));
        break;
    case COLID_NOTES_TT: {
        // Each carriage return becomes one space, so the length does not change; line feeds are
        // kept.
        CString notes = row.GetString(columnId);
        notes.Replace(u'\r', u' ');
        item.AddField(new CTextColumnField(taskpadfield::kNotes, notes));
        break;
    }
    case COLID_DT_START:
        item.AddField(new CDateTimeColumnField(taskpadfield::kStartDate, row.GetDateTime(columnId), TRUE));
        break;
    case COLID_DT_DUE:
        item.AddField(new CDateTimeColumnField(taskpadfield::kDueDate, row.GetDateTime(columnId), TRUE));
        break;
    case COLID_STATUS: item.AddField(new CIntegerColumnField(taskpadfield::kStatus, row.GetLong(columnId))); break;
    case COLID_PERCENTAGE:
        item.AddField(new CIntegerColumnField(taskpadfield::kPercentComplete, row.GetLong(columnId)));
        break;
    // The column's text fills the item's own category list first, and the cell's names are then
    // formatted from that list. Without a category manager the list is left as it was and the cell
    // is added with an empty text.
    case COLID_SZ_CATEGORIES: {
        CString names;
        if (request.m_categories != nullptr) {
            ReadRowCategories(row.GetString(columnId), *request.m_categories, item.m_categories);
            CUIntArray uids;
            for (int i = 0; i < item.m_categories.GetSize(); ++i)
                uids.Add(item.m_categories[i]);
            names = request.m_categories->FormatNames(uids);
        }
        item.AddField(new CTextColumnField(taskpadfield::kCategories, names));
        break;
    }
    default: break;
    }
}

// Needs the fixed columns that DbExec_E_TASKS_TASKPAD declares, since they are read by id without
// asking whether they exist. The unique_ptr frees the half-built item if a read throws.
std::unique_ptr<CBaseVisualItem> MakePadRow(const CSQLDataGetter& row, const CDbEnumTaskPadParams& request,
                                            bool folderCell)
{
    auto item = std::make_unique<CBaseVisualItem>();
    item->m_kind = itemkind::kTask;
    item->m_uid = row.GetLong(COLID_UID);
    item->m_folderUid = row.GetLong(COLID_UIDFOLDER);
    item->m_modified = ReadLocalFileTime(row, COLID_DT_MODIFIED);
    item->m_categoryUid = UINT(row.GetLong(COLID_UID_CATEGORY));
    item->m_categoryFontIndex =
        request.m_categories != nullptr ? request.m_categories->FindIndex(item->m_categoryUid) : -1;
    // Cells arise in the order of declaration: the reminder time first, then the pad's fields,
    // with the folder cell added after the loop. Columns such as UID, already read above, fall
    // through to the default case.
    for (int i = 0; i < row.GetFieldCount(); ++i)
        ApplyColumn(*item, row, row.GetColumnIdAt(i), request);
    if (folderCell) {
        // A folder the tree does not know (removed by another user since the tree was read) gives no cell.
        const CDbTreeFolderElem* folder =
            request.m_folderTree != nullptr ? request.m_folderTree->FindByUid(item->m_folderUid) : nullptr;
        if (folder != nullptr)
            item->AddField(new CTextColumnField(taskpadfield::kFolder, folder->GetName()));
    }
    // DT_DUE is declared only when the pad shows or sorts by the due date, so FindField has to
    // come before the NULL test. Without that column the item gets neither the flag nor m_date,
    // even if the task has a due date.
    if (row.FindField(COLID_DT_DUE) >= 0 && row.IsNotNull(COLID_DT_DUE)) {
        item->m_flags |= taskpadrow::kDueDate;
        item->m_date = row.GetDateTime(COLID_DT_DUE);
    }
    return item;
}

} // namespace

void DbExec_E_TASKS_TASKPAD(CDbDataBase* db, CDbTransaction* tr, CDbEnumTaskPadParams* request)
{
    ITaskPadTable& table = *request->m_table;
    const CUIntArray fields = PadFieldIds(table);
    // These columns are selected whatever the pad shows, because MakePadRow and the reminder case
    // depend on them.
    CSQLDataGetter row;
    for (int id : {COLID_UIDFOLDER, COLID_UID, COLID_UID_CATEGORY})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    for (int id : {COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_REMINDER_REAL);
    for (int id : {COLID_FLAG_SNOOZED, COLID_RECUR_FLAGS, COLID_FLAG_RECUREXCEPTION})
        row.AddLongColumn(id);
    for (int i = 0; i < fields.GetSize(); ++i)
        AddFieldColumn(row, fields[i]);
    // ApplyColumn turns SZ_NAME into a title cell wherever it stands in the list, so the items
    // carry a title even when the pad has no Title column. The test prevents a second declaration.
    if (!HasField(fields, taskpadfield::kTitle))
        row.AddStringColumn(COLID_SZ_NAME, kName255);

    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, table.GetUserName());
    parameters.AddDateTime(COLID_DT_TO, request->m_upTo);
    parameters.AddLong(COLID_CONSTRAINTS_INCL_NODATE, request->m_includeNoDate);
    // Category texts are requested only when a category cell will be built from them.
    parameters.AddLong(COLID_GET_CATEGORIES, HasField(fields, taskpadfield::kCategories) ? 1 : 0);
    parameters.AddLong(COLID_UID_FILTER, request->m_filterUid);
    parameters.AddLong(COLID_UID_FILTER_TYPE, request->m_filterKind);

    const bool folderCell = HasField(fields, taskpadfield::kFolder);
    CDbRowSet rows(db, tr);
    // The select text is made from the columns in row, and the same object receives the values, so
    // columns must be declared before this point.
    rows.Open(BuildProcedureSelectText(row, "E_TASKS_TASKPAD", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        std::unique_ptr<CBaseVisualItem> item = MakePadRow(row, *request, folderCell);
        // Ownership leaves the unique_ptr before the call. The table deletes an item it refuses,
        // so the failure branch must not free it again.
        if (!table.AddVisualItem(item.release())) {
            QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, CString(u"The task pad refused a row"));
            throw new CMemoryException();
        }
    }
    rows.Drop(QDB_SITE);
}
