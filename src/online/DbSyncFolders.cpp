/*
 * Stores and reloads the Google folders and contact groups of one account row. A folder is split
 * between plain columns, which the procedures work with, and a blob with the rest of its record;
 * contacts have no blob. Storing writes the blob first and then passes its id, and loading takes
 * the columns first and then decodes the blob into the same object. Row numbers given by the
 * database are put back into the caller's objects, so later calls can name the same rows. Loading
 * adds to the containers it is given and does not empty them.
 */
#include "online/DbSyncFolders.h"

#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CBlobData.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/CGoogleContactGroupInfo.h"
#include "online/CGoogleContactsInfo.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/GoogleRecordBlobs.h"
#include "platform/files/CMemFile.h"
#include "procs/DomainWidths.h"

#include <memory>

namespace {

constexpr int kFolderTextLength = 255;
constexpr int kGroupCategoryLength = 63;
constexpr UINT kFolderBlobGrowth = 32 * 1024;

// Only calendars can be read-only here: an owner or writer role gives false and any other role, an
// empty one included, gives true. Task lists and contacts give false whatever their role.
bool IsReadOnlyCalendar(const CGoogleFolderInfo& folder)
{
    return folder.m_itemKind == googlekind::kCalendar && folder.m_accessRole != googlerole::kOwner &&
           folder.m_accessRole != googlerole::kWriter;
}

// The record's blob, or false for the contacts, which have none.
bool WriteRecordBlob(const CGoogleFolderInfo& folder, CMemFile& file)
{
    BOOL written = FALSE;
    if (folder.m_itemKind == googlekind::kCalendar)
        written = WriteGoogleCalendarInfo(file, static_cast<const CGoogleCalendarInfo&>(folder));
    else if (folder.m_itemKind == googlekind::kTaskList)
        written = WriteGoogleFolderInfo(file, folder);
    else
        return false;
    // Thrown while the record is still only in memory, before a blob or row of this folder reaches
    // the database.
    if (!written)
        ThrowDbCode(syncfolders::kRecordNotWritten, u"A Google folder record cannot be written", folder.m_googleId,
                    __FILE__, __LINE__);
    return true;
}

// A null blob leaves the file empty, which the record readers refuse.
void ReadRowBlob(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, CMemFile& file)
{
    if (!row.IsNotNull(COLID_BDATA))
        return;
    CBlobData blob;
    if (blob.ReadToFile(db->GetHandlePtr(), tr->GetHandlePtr(), row.GetBlobId(COLID_BDATA), file) != 0)
        ThrowDbStatus(blob, __FILE__, __LINE__);
}

// Ends the whole load, not just this row: the exception leaves DbExec_S_E_FOLDER, and the folders
// read before it stay in the storage.
void ThrowUndecodable(const CString& googleId)
{
    ThrowDbCode(QRVN_E_INVALID_DATA, u"A stored Google folder record cannot be read", googleId, __FILE__,
                __LINE__);
}

// Takes what the columns hold, for all three kinds. It runs before the blob is decoded, so that
// the Google id is already there for the message of ThrowUndecodable.
void TakeRowMembers(const CSQLDataGetter& row, CGoogleFolderInfo& folder, int kind)
{
    folder.m_itemKind = kind;
    folder.m_storedRow = row.GetLong(COLID_UIDS);
    folder.m_localFolder = row.GetLong(COLID_UIDFOLDER);
    // The selection has no column of its own: a folder linked to local folder 17 counts as
    // selected, one with 0 does not.
    folder.m_selected = folder.m_localFolder != 0 ? 1 : 0;
    folder.m_deleted = 0;
    folder.m_googleId = row.GetString(COLID_SZ_ID);
}

void ReadFolderRow(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, CGoogleFoldersStorage& folders)
{
    switch (row.GetLong(COLID_OBJ)) {
    case googlekind::kContacts: {
        auto contacts = std::make_unique<CGoogleContactsInfo>();
        TakeRowMembers(row, *contacts, googlekind::kContacts);
        // With no blob to read them from, the contacts get a fixed name and the owner role.
        contacts->m_name = u"Contacts";
        contacts->m_accessRole = googlerole::kOwner;
        // There is one place for contacts, so a second such row would replace the first, while
        // calendars and task lists are collected.
        folders.m_contacts = std::move(contacts);
        break;
    }
    case googlekind::kCalendar: {
        auto calendar = std::make_unique<CGoogleCalendarInfo>();
        TakeRowMembers(row, *calendar, googlekind::kCalendar);
        CMemFile file(kFolderBlobGrowth);
        ReadRowBlob(db, tr, row, file);
        if (!ReadGoogleCalendarInfo(file, *calendar))
            ThrowUndecodable(calendar->m_googleId);
        // The array takes over the object only after decoding succeeded; until then the unique_ptr
        // frees it when ThrowUndecodable throws.
        folders.m_calendars.Add(calendar.release());
        break;
    }
    case googlekind::kTaskList: {
        auto taskList = std::make_unique<CGoogleFolderInfo>();
        TakeRowMembers(row, *taskList, googlekind::kTaskList);
        taskList->m_accessRole = googlerole::kOwner;
        CMemFile file(kFolderBlobGrowth);
        ReadRowBlob(db, tr, row, file);
        if (!ReadGoogleFolderInfo(file, *taskList))
            ThrowUndecodable(taskList->m_googleId);
        folders.m_taskLists.Add(taskList.release());
        break;
    }
    // A row of another kind is skipped without an error, and its blob is not fetched.
    default:
        break;
    }
}

} // namespace

// folder.m_storedRow goes in as the row known so far and comes back as the row the procedure
// answered with. A failure throws before that assignment, so the object keeps its old number.
void DbExec_S_IU_FOLDER(CDbDataBase* db, CDbTransaction* tr, int deviceUid, CGoogleFolderInfo& folder)
{
    CMemFile file(kFolderBlobGrowth);
    DbBlobId blobId{};
    const bool hasBlob = WriteRecordBlob(folder, file);
    // The blob has to exist before the procedure runs, because only its id is a parameter.
    // Contacts skip this and pass null through the flag below.
    if (hasBlob)
        blobId = DbWriteBlob(db, tr, file.GetBytes().data(), file.GetBytes().size(), QDB_SITE);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDD, deviceUid);
    parameters.AddLong(COLID_UIDS, folder.m_storedRow);
    // The last argument is the null flag: a folder without a local counterpart is stored as null
    // and not as 0, which would name a row.
    parameters.AddLong(COLID_UIDFOLDER, folder.m_localFolder, folder.m_localFolder == 0 ? 1 : 0);
    parameters.AddLong(COLID_OBJ, folder.m_itemKind);
    parameters.AddLong(COLID_F_READONLY, IsReadOnlyCalendar(folder) ? 1 : 0);
    parameters.AddString(COLID_SZ_ID, kFolderTextLength, folder.m_googleId.Left(kFolderTextLength));
    parameters.AddBlobId(COLID_BDATA, &blobId, hasBlob ? 0 : 1);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    DbExecOneRow(db, tr, "S_IU_FOLDER", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    folder.m_storedRow = row.GetLong(COLID_UID);
}

// Takes the folder's own row number, as kept in m_storedRow, not the number of the account's row.
void DbExec_S_D_FOLDER(CDbDataBase* db, CDbTransaction* tr, int folderRowUid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDS, folderRowUid);
    DbExecNoResult(db, tr, "S_D_FOLDER", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}

void DbExec_S_I_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceUid,
                          CGoogleContactGroupInfo& group)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user.Left(kSysName31));
    parameters.AddLong(COLID_UIDD, deviceUid);
    // Any nonzero value is stored as 1, so the column holds only 0 or 1.
    parameters.AddLong(COLID_F_SYSTEM, group.m_systemGroup != 0 ? 1 : 0);
    parameters.AddString(COLID_SZ_ID, kFolderTextLength, group.m_resourceName.Left(kFolderTextLength));
    parameters.AddString(COLID_SZ_NAME, kFolderTextLength, group.m_name.Left(kFolderTextLength));
    parameters.AddString(COLID_SZ_ETAG, kFolderTextLength, group.m_etag.Left(kFolderTextLength));
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UIDS);
    row.AddLongColumn(COLID_UIDFOLDER);
    row.AddLongColumn(COLID_UIDR);
    row.AddStringColumn(COLID_SZ_CATEGORY, kGroupCategoryLength);
    DbExecOneRow(db, tr, "S_I_MCATEGORY", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    // The procedure decides these four values, and they overwrite what the group held. Nothing in
    // the group changes when the call throws, so it can be used again after a rollback.
    group.m_storedRow = row.GetLong(COLID_UIDS);
    group.m_folder = row.GetLong(COLID_UIDFOLDER);
    // The category's number arrives as COLID_UIDR here but as COLID_UID_CATEGORY in
    // DbExec_S_E_MCATEGORY; both fill m_category.
    group.m_category = row.GetLong(COLID_UIDR);
    group.m_categoryName = row.GetString(COLID_SZ_CATEGORY);
}

void DbExec_S_E_FOLDER(CDbDataBase* db, CDbTransaction* tr, int deviceUid, CGoogleFoldersStorage& folders)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDD, deviceUid);
    CSQLDataGetter row;
    // These columns form the select text, and ReadFolderRow looks them up by id, so a column used
    // there must be added here before Open.
    row.AddLongColumn(COLID_UIDS);
    row.AddLongColumn(COLID_UIDFOLDER);
    row.AddLongColumn(COLID_OBJ);
    row.AddLongColumn(COLID_F_READONLY);
    row.AddStringColumn(COLID_SZ_ID, kFolderTextLength);
    row.AddBlobColumn(COLID_BDATA);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "S_E_FOLDER", &parameters), &parameters, row, QDB_SITE);
    // The blobs are fetched while the row set is still open, one row at a time, in the same
    // transaction that gave their ids.
    while (rows.Next(QDB_SITE))
        ReadFolderRow(db, tr, row, folders);
    rows.Drop(QDB_SITE);
}

void DbExec_S_E_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, int deviceUid, CGoogleContactsInfo& contacts)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDD, deviceUid);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UIDS);
    row.AddLongColumn(COLID_UIDFOLDER);
    row.AddLongColumn(COLID_UID_CATEGORY);
    row.AddLongColumn(COLID_F_SYSTEM);
    row.AddStringColumn(COLID_SZ_ID, kFolderTextLength);
    row.AddStringColumn(COLID_SZ_ETAG, kFolderTextLength);
    row.AddStringColumn(COLID_SZ_NAME, kFolderTextLength);
    row.AddStringColumn(COLID_SZ_CATEGORY, kGroupCategoryLength);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "S_E_MCATEGORY", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // A new object for each row, since the getter's buffer is overwritten by the next fetch.
        auto group = std::make_unique<CGoogleContactGroupInfo>();
        group->m_storedRow = row.GetLong(COLID_UIDS);
        group->m_folder = row.GetLong(COLID_UIDFOLDER);
        group->m_category = row.GetLong(COLID_UID_CATEGORY);
        group->m_systemGroup = row.GetLong(COLID_F_SYSTEM);
        group->m_resourceName = row.GetString(COLID_SZ_ID);
        group->m_etag = row.GetString(COLID_SZ_ETAG);
        group->m_name = row.GetString(COLID_SZ_NAME);
        group->m_categoryName = row.GetString(COLID_SZ_CATEGORY);
        // Converted from UTC to local time. A null column leaves m_modified at the value the
        // constructor gave it, so no conversion is made of a time that is not there.
        if (row.IsNotNull(COLID_DT_MODIFIED))
            group->m_modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
        // The contacts object owns the groups from here on. They are added behind any it already
        // has, so loading twice into one object would double them.
        contacts.m_groups.push_back(std::move(group));
    }
    rows.Drop(QDB_SITE);
}
