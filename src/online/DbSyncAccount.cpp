/*
 * Runs the stored procedures that keep a user's synchronization account. The functions fill a
 * CSQLDataSetter with parameters and, where an answer is expected, a CSQLDataGetter with result
 * columns, then execute in the caller's transaction without committing it. The account's data
 * travels as a blob: when storing, it is written first and handed over by id; when reading, it is
 * fetched by id for the current row. Failures leave as exceptions, so output values count only
 * after a normal return.
 */
#include "online/DbSyncAccount.h"

#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "db/CBlobData.h"
#include "db/CDbStatement.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "online/CGoogleContactGroupInfo.h"
#include "online/CSyncDeviceRecord.h"
#include "platform/files/CMemFile.h"
#include "procs/DomainWidths.h"

#include <memory>

namespace {

constexpr int kAccountTextLength = 255;
// Wider than the 255 characters used for storing, so that a longer text in a row still fits the
// read buffer.
constexpr int kAccountReadLength = 1023;
constexpr char16_t kGoogleAccountName[] = u"Google Account";

// Goes through a temporary file and then replaces the record's content. A null column returns
// early and leaves m_data as the record's constructor made it.
void ReadDeviceBlob(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, CSyncDeviceRecord& device)
{
    if (!row.IsNotNull(COLID_BDATA))
        return;
    CMemFile file(32768);
    CBlobData blob;
    if (blob.ReadToFile(db->GetHandlePtr(), tr->GetHandlePtr(), row.GetBlobId(COLID_BDATA), file) != 0)
        ThrowDbStatus(blob, __FILE__, __LINE__);
    const std::vector<BYTE>& bytes = file.GetBytes();
    device.m_data.SetLength(0);
    if (!bytes.empty())
        device.m_data.Write(bytes.data(), UINT(bytes.size()));
    // Writing leaves the position at the end; without this a reader of the record would start
    // there and find nothing.
    device.m_data.SeekToBegin();
}

// A null time becomes a zero FILETIME without being converted, since shifting zero by the zone's
// offset would no longer look like "none stored".
FILETIME LocalTimeOf(const CSQLDataGetter& row, int columnId)
{
    if (!row.IsNotNull(columnId))
        return FILETIME{0, 0};
    return UtcToLocalFileTime(row.GetFileTime(columnId));
}

} // namespace

void DbExec_S_DEVICE(CDbDataBase* db, CDbTransaction* tr, CSyncDeviceRecordStorage& devices)
{
    CSQLDataGetter row;
    // The select text is built from this getter, so the columns must be complete before rows.Open.
    row.AddLongColumn(COLID_UID);
    row.AddLongColumn(COLID_DEVICETYPE);
    row.AddStringColumn(COLID_SZ_NAME, kAccountReadLength);
    row.AddStringColumn(COLID_SZ_ID, kAccountReadLength);
    row.AddStringColumn(COLID_DEVICEID, syncdevice::kIdLength);
    row.AddBlobColumn(COLID_BDATA);
    row.AddDateTimeColumn(COLID_DT_CREATED);
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    CDbRowSet rows(db, tr);
    // S_E_DEVICE gives the user's own rows (the roles do not select S_DEVICE: it holds every user's accounts).
    rows.Open(BuildProcedureSelectText(row, "S_E_DEVICE", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // The row buffer is reused by the next fetch, so its values are copied into a new record.
        // Until release hands it to the storage, the unique_ptr frees it if reading the blob
        // throws.
        auto device = std::make_unique<CSyncDeviceRecord>();
        device->m_uid = row.GetLong(COLID_UID);
        device->m_deviceType = row.GetLong(COLID_DEVICETYPE);
        device->m_name = row.GetString(COLID_SZ_NAME);
        device->m_account = row.GetString(COLID_SZ_ID);
        device->m_deviceId = row.GetString(COLID_DEVICEID);
        device->m_created = row.GetFileTime(COLID_DT_CREATED);
        ReadDeviceBlob(db, tr, row, *device);
        devices.Add(device.release());
    }
    rows.Drop(QDB_SITE);
}

void DbExec_S_U_DEVICE(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType,
                       const CString& account, const CString& deviceId, CFile& data, int& uid)
{
    // Set before anything can throw, so a failed call never leaves an earlier row number in uid.
    uid = 0;
    DbBlobId blobId{};
    const bool hasData = data.GetLength() != 0;
    if (hasData) {
        // The caller has often just written the file and stands at its end; the blob must take it
        // from the first byte.
        data.SeekToBegin();
        CBlobData blob;
        if (blob.WriteFromFile(db->GetHandlePtr(), tr->GetHandlePtr(), &blobId, data) != 0)
            ThrowDbStatus(blob, __FILE__, __LINE__);
    }
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user.Left(kSysName31));
    parameters.AddLong(COLID_DEVICETYPE, deviceType);
    parameters.AddString(COLID_SZ_NAME, kAccountTextLength, CString(kGoogleAccountName));
    AddOptionalString(parameters, COLID_SZ_ID, kAccountTextLength, account);
    AddOptionalString(parameters, COLID_DEVICEID, syncdevice::kIdLength, deviceId);
    // The procedure gets only the blob's id, which is why the blob is written above. The last
    // argument is the null flag: 1 for an empty file, when blobId was never filled.
    parameters.AddBlobId(COLID_BDATA, &blobId, hasData ? 0 : 1);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    DbExecOneRow(db, tr, "S_U_DEVICE", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    uid = row.GetLong(COLID_UID);
}

// User, type and row number are all passed on, so the procedure gets the owner along with the row
// to be removed.
void DbExec_S_D_DEVICE(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType, int deviceUid)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user.Left(kSysName31));
    parameters.AddLong(COLID_DEVICETYPE, deviceType);
    parameters.AddLong(COLID_UIDD, deviceUid);
    DbExecNoResult(db, tr, "S_D_DEVICE", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}

void DbExec_S_S_MODE(CDbDataBase* db, CDbTransaction* tr, int mode)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_F_MODE, mode);
    DbExecNoResult(db, tr, "S_S_MODE", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}

void DbExec_S_G_RESULT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int& result, FILETIME& syncedRemote,
                       FILETIME& syncedLocal)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, user.Left(kSysName31));
    parameters.AddLong(COLID_DEVICETYPE, syncdevice::kGoogle);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RESULT);
    row.AddDateTimeColumn(COLID_DT_SYNC_HH);
    row.AddDateTimeColumn(COLID_DT_SYNC_PC);
    DbExecOneRow(db, tr, "S_G_RESULT", &parameters, row, QDB_SITE);
    result = row.GetLong(COLID_RESULT);
    // Both times are converted here, unlike the creation time in DbExec_S_DEVICE, which stays UTC;
    // the two must not be compared directly.
    syncedRemote = LocalTimeOf(row, COLID_DT_SYNC_HH);
    syncedLocal = LocalTimeOf(row, COLID_DT_SYNC_PC);
}

// Takes the number of the account's row, while DbExec_S_D_DATA takes that of a folder's row. Both
// are plain ints, so the compiler does not catch a mix-up.
void DbExec_S_D_GROUPS(CDbDataBase* db, CDbTransaction* tr, int deviceUid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDD, deviceUid);
    DbExecNoResult(db, tr, "S_D_GROUPS", &parameters, QDB_SITE);
}

void DbExec_S_D_DATA(CDbDataBase* db, CDbTransaction* tr, int folderRowUid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDS, folderRowUid);
    DbExecNoResult(db, tr, "S_D_DATA", &parameters, QDB_SITE);
}

void DbExec_S_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, const CGoogleContactGroupInfo& group)
{
    // Through S_U_MCATEGORY_ID, which writes a group only for its account's user (or an administrator).
    CSQLDataSetter parameters;
    // The group must already have its row number, as DbExec_S_I_MCATEGORY or DbExec_S_E_MCATEGORY
    // sets it; the resource name is cut to 255 characters.
    parameters.AddLong(COLID_UIDS, group.m_storedRow);
    parameters.AddString(COLID_SZ_ID, kAccountTextLength, group.m_resourceName.Left(kAccountTextLength));
    AddOptionalString(parameters, COLID_SZ_ETAG, kAccountTextLength, group.m_etag);
    DbExecNoResult(db, tr, "S_U_MCATEGORY_ID", &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}
