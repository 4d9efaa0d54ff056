#include "dbtools/RestoreDatabase.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/MessageBoxes.h"
#include "db/CDbTransaction.h"
#include "db/ConnectionStrings.h"
#include "db/CryptKey.h"
#include "db/DatabaseIdentity.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "dbtools/DbScriptsAdmin.h"
#include "dbtools/DbWriteDbInfo.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "procs/DbScriptsBase.h"
#include "procs/DbScriptsItemSave.h"

namespace {

inline constexpr const char16_t* kRestoreRole = u"STANDARD";
inline constexpr const char16_t* kRestoreCharacterSet = u"NONE";

CString DescribeRestore(const CString& backupFile, const CString& databasePath)
{
    CString text;
    text.Format(u"%s to %s (%s)", backupFile.GetString(), databasePath.GetString(), kDbAdministratorUser);
    return text;
}

// The backup utility names an existing target with a status of its own when it runs as the engine's
// administrator, while for another user the engine just fails to create the file: either way the user is told.
void ShowRestoreFailure(HRESULT code, bool targetExisted)
{
    CString text(u"Unable to restore database.");
    if (code == kDbStatusRestoreTargetExists || targetExisted)
        text += u"\n\nThe database file already exists.";
    ErrorMessageBoxWithLogs(text);
}

// Attaches, brings the information row up to date and encrypts; the key (when there is one) is
// registered by the connection before it attaches.
HRESULT FinishRestoredDatabase(const CString& restoreTarget, const CString& password, CryptKey& key)
{
    CDbDataBase db;
    if (!password.IsEmpty()) {
        if (!key.SetPassword(password))
            return QLOG_ERROR(QRVN_E_INVALID_DATA, u"The database password cannot be used as a key");
        db.SetCryptKeyCallback(key.GetCallbackInterface());
    }
    if (db.Attach(db.m_status, kDbProtocolLocal, kDbDefaultPort, CString(), restoreTarget, kDbAdministratorUser,
                  CString(), kRestoreRole, kRestoreCharacterSet) != 0)
        return QLOG_ERROR_DETAILS(db.GetCode(), restoreTarget, db.GetErrorText());
    HRESULT hr = UpdateRestoredDatabase(&db);
    if (hr != 0)
        QLOG_ERROR(hr, restoreTarget);
    if (hr == 0 && !password.IsEmpty()) {
        hr = db.Encrypt();
        if (hr == 0)
            hr = db.GetCryptState();
        if (hr != 0)
            QLOG_ERROR(hr, u"The restored database could not be encrypted: " + restoreTarget);
    }
    if (hr == 0)
        QLOG_LINE(u"The restored database is ready: " + restoreTarget, 0);
    if (db.Detach() != 0)
        QLOG_ERROR(db.m_code, restoreTarget);
    return hr;
}

} // namespace

HRESULT RestoreDatabase(const CString& backupFile, const CString& databasePath, const CString& restoreTarget,
                        const CString& password)
{
    const CString subject = DescribeRestore(backupFile, databasePath);
    QLOG_LINE(u"Restore database from " + subject, 0);
    const bool targetExisted = FileExists(restoreTarget);
    const HRESULT restored = RestoreBackupFile(kDbProtocolLocal, CString(), kDbDefaultPort, backupFile, restoreTarget,
                                               kDbAdministratorUser, CString());
    if (restored != 0) {
        QLOG_LINE(restoreTarget, 3);
        QLOG_ERROR(restored, u"Failed to restore database from " + subject);
        ShowRestoreFailure(restored, targetExisted);
        return QRVN_E_DB_ERROR_SHOWN;
    }
    CryptKey key;
    const HRESULT hr = FinishRestoredDatabase(restoreTarget, password, key);
    // The key dies with the job: the thread must not hand the engine a callback that is gone.
    if (!password.IsEmpty())
        RegisterCryptKeyCallback(nullptr, nullptr);
    return hr;
}

HRESULT UpdateRestoredDatabase(CDbDataBase* db)
{
    return RunDbTransaction(
        *db, TransactionMode::WriteNoWait,
        [db](CDbTransaction& tr) {
            FILETIME created{};
            ReadCreationTime(db, &tr, created);
            CString info, companion;
            int linkedEvent = 0;
            ReadDatabaseInfo(db, &tr, info, companion, linkedEvent);
            if (const HRESULT hr = RestampDatabaseIdentityText(info, created.dwLowDateTime, created.dwHighDateTime);
                hr != 0)
                QDB_THROW_CODE(hr, u"The identity record could not be re-stamped");
            DbWriteDbInfo(db, &tr, info, companion);
            DbExec_V_OPTIMIZE(db, &tr);
        },
        __FILE__, __LINE__);
}
