/*
 * Supplies the shared steps of loading one item for editing. A caller adds the identity columns to
 * its row, fetches that row, copies its values into the item and then completes the load. The
 * order matters: the completing step compares the modification time and adds the owner that the
 * identity step has put on the item.
 */
#include "procs/DbItemForEdit.h"

#include "core/log/ResultCodesProgram.h"
#include "db/ColumnIds.h"
#include "db/LogDbStatus.h"
#include "items/CBaseObj.h"
#include "items/CLoadItemParams.h"
#include "items/ItemFlags.h"
#include "procs/DbItemAttachments.h"
#include "procs/DbItemCategories.h"
#include "procs/DbItemRows.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/DomainWidths.h"

namespace {
constexpr DWORD kNotFound = 0x00008000;
constexpr DWORD kChangedSinceKnown = 0x04000000;
} // namespace

void AddEditIdentityColumns(CSQLDataGetter& row)
{
    // ApplyEditIdentity reads exactly the columns added here, so a change to one function needs
    // the same change in the other.
    for (int id : {COLID_UIDFOLDER, COLID_FLAG_LOCKED, COLID_FLAG_OWNER, COLID_FLAG_ACCESS})
        row.AddLongColumn(id);
    row.AddDateTimeColumn(COLID_DT_CREATED);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    for (int id : {COLID_SZ_USER_OWNER, COLID_SZ_USER_CREATED, COLID_SZ_USER_MODIFIED, COLID_SZ_USER_DELETED})
        row.AddStringColumn(id, kSysName31);
    row.AddStringColumn(COLID_GUID, kGuid250);
}

void FetchEditRow(const char* procedure, CBaseObj& item, CSQLDataGetter& row, CDbRowSet& rows)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, item.GetCurrentUser());
    parameters.AddLong(COLID_UID, item.GetUid());
    rows.Open(BuildProcedureSelectText(row, procedure, &parameters), &parameters, row, QDB_SITE);
    if (!rows.Next(QDB_SITE)) {
        // Both marks are set before the throw, so a caller that catches the status can still see
        // them on the item.
        item.SetLoadFlags(kNotFound);
        item.SetStateFlags(itemstate::kDeleted);
        QDB_THROW_CODE(QRVN_E_ITEM_GONE, CString(u"The item doesn't exist in the database. It has been deleted."));
    }
}

void ApplyEditIdentity(CBaseObj& item, const CSQLDataGetter& row)
{
    item.SetFolderUid(row.GetLong(COLID_UIDFOLDER));
    // The reset has to come before the locked and deleted flags are set, or it would wipe them.
    item.AssignStateFlags(0);
    if (row.GetLong(COLID_FLAG_LOCKED) != 0)
        item.SetStateFlags(itemstate::kLocked);
    // Owner is a load flag, which the state reset above doesn't touch, so it is cleared
    // explicitly.
    if (row.GetLong(COLID_FLAG_OWNER) != 0)
        item.SetLoadFlags(itemload::kOwner);
    else
        item.ClearLoadFlags(itemload::kOwner);
    item.SetLoadFlags(itemload::kAccess);
    item.SetAccessCode(row.GetLong(COLID_FLAG_ACCESS) + itemaccess::kCodeNormal, -1);
    item.SetLoadFlags(itemload::kHeldInFull);
    item.SetCreated(ReadLocalFileTime(row, COLID_DT_CREATED));
    item.SetModified(ReadLocalFileTime(row, COLID_DT_MODIFIED));
    item.SetUserOwner(row.GetString(COLID_SZ_USER_OWNER));
    item.SetUserCreated(row.GetString(COLID_SZ_USER_CREATED));
    item.SetUserModified(row.GetString(COLID_SZ_USER_MODIFIED));
    if (row.IsNotNull(COLID_SZ_USER_DELETED))
        item.SetStateFlags(itemstate::kDeleted);
    item.SetGuid(row.GetString(COLID_GUID));
}

void CompleteEditLoad(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, const CLoadItemParams* request)
{
    if (request != nullptr) {
        const FILETIME known = request->GetKnownModified();
        // Zero ticks mean that no known time was given. Equal times are no change: known 100
        // against stored 100 sets nothing, against stored 101 it sets the flag.
        if (platform::FileTimeToTicks(known) != 0 &&
            platform::FileTimeToTicks(known) < platform::FileTimeToTicks(item.GetModified()))
            item.SetLoadFlags(kChangedSinceKnown);
    }
    DbExec_E_CATEGORIES(db, tr, item);
    DbExec_E_ATTACHMENTS(db, tr, item, nullptr);
    DbExec_E_LINKEDITEMS(db, tr, item, nullptr);
    if (!item.HasUser(item.GetUserOwner()))
        item.AddUser(item.GetUserOwner());
}
