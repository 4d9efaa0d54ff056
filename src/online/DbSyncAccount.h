// DbSyncAccount: the statements of the synchronization account that the program and the
// synchronization library run: the user's S_DEVICE rows, storing and removing the account, the
// connection's synchronization mode, the last synchronization result, the removal of an account's
// contact groups and of a remote folder's synchronization data, and the update of a contact group's
// row. All run in the caller's open transaction (DbCallFrame.h); a failure is logged and thrown as
// CDbStatus*, and the caller rolls back.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CFile;
class CGoogleContactGroupInfo;
class CSyncDeviceRecordStorage;

// Appends the rows of the connection's user, in the order the query gives them: null texts read empty,
// a null blob as an empty data file, DT_CREATED as stored (UTC). Rows read before a failure stay.
QRVN_ONLINE_EXPORT void DbExec_S_DEVICE(CDbDataBase* db, CDbTransaction* tr, CSyncDeviceRecordStorage& devices);
// Stores the user's account of the type under the name "Google Account", with the account (null when
// empty), the device id (null when empty) and the data file's whole content as its blob (null when the
// file is empty); uid receives the row (0 until the procedure answered).
QRVN_ONLINE_EXPORT void DbExec_S_U_DEVICE(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType,
                       const CString& account, const CString& deviceId, CFile& data, int& uid);
QRVN_ONLINE_EXPORT void DbExec_S_D_DEVICE(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceType, int deviceUid);
// A procedure exception (or a code of the program's procedure-exception range) is logged with its
// message text; either way the status is thrown with its own code.
QRVN_ONLINE_EXPORT void DbExec_S_S_MODE(CDbDataBase* db, CDbTransaction* tr, int mode);
// The user's last result of the Google account (the device type is always 1) and its two times in
// local time (zero when none is stored).
QRVN_ONLINE_EXPORT void DbExec_S_G_RESULT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int& result, FILETIME& syncedRemote,
                       FILETIME& syncedLocal);
QRVN_ONLINE_EXPORT void DbExec_S_D_GROUPS(CDbDataBase* db, CDbTransaction* tr, int deviceUid);
QRVN_ONLINE_EXPORT void DbExec_S_D_DATA(CDbDataBase* db, CDbTransaction* tr, int folderRowUid);
// "EXECUTE PROCEDURE S_U_MCATEGORY_ID(?,?,?)" with the group's stored row, resource name and etag (null
// when empty): the group's account must be the user's own (an administrator's: anyone's), else INVALID_PERM.
QRVN_ONLINE_EXPORT void DbExec_S_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, const CGoogleContactGroupInfo& group);
