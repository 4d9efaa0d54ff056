/*
 * Switches the database's page encryption on and off through the session interface. Setting a
 * password registers the new key, reattaches with it (writing the file aside while detached, if
 * wanted) and only then encrypts; the copy moves beside the database once the encryption call has
 * succeeded. Removal needs no reconnection, only one statement in a transaction of its own.
 */
#include "db/DatabasePassword.h"

#include "core/log/ResultCodesProgram.h"
#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "core/log/CLogMan.h"
#include "platform/dates/Clock.h"
#include "db/DbOperationBoundary.h"
#include "platform/files/FileMove.h"
#include "db/LogDbStatus.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "db/ProtectedDatabaseCopy.h"

namespace {

// Puts the finished copy beside the database file under its dated name; failures are logged only.
void KeepProtectedCopy(const CString& copyPath, const CString& databasePath)
{
    if (!FileExists(copyPath)) {
        QLOG_ERROR(E_FAIL, copyPath);
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    const CString target = FormatProtectedCopyPath(databasePath, now);
    // The temporary file may lie on another volume, where a plain rename fails, so copying is
    // allowed; an existing file of the same dated name is replaced.
    if (MoveFileExW(copyPath.GetString(), target.GetString(), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING)) {
        QLOG_LINE(target, 0);
        return;
    }
    // Read before anything else is called, since a later system call could overwrite the thread's
    // error code.
    const DWORD error = GetLastError();
    QLOG_ERROR(HRESULT_FROM_WIN32(error), target);
}

} // namespace

HRESULT SetDatabasePassword(IDatabasePasswordSession& session, const CString& password)
{
    // Read before SetCryptKey replaces it. Without an earlier key it is empty, and handing the
    // empty text back later withdraws the new key.
    const CString previousPassword = session.GetCryptKeyPassword();
    HRESULT hr = session.SetCryptKey(password);
    if (FAILED(hr))
        return QLOG_ERROR(hr, u"SetCryptKey");

    CString copyPath;
    if (session.KeepsProtectedCopy()) {
        // An empty path means no copy: the password is still set, and both the reconnection and
        // the move below go without it.
        copyPath = CreateTempFileName(CString());
        if (copyPath.IsEmpty())
            QLOG_LINE(u"No temporary file for the protected copy", 2);
    }

    hr = session.ReconnectWithCopy(password, copyPath);
    GetAppLog()->LogError(hr, u"Reconnect", CString(), FAILED(hr) ? 3 : 0, __FILE__, __LINE__, TRUE, TRUE);
    if (FAILED(hr)) {
        // Encrypting now would work on a connection in an unknown state: stop, leave nothing behind.
        if (!copyPath.IsEmpty())
            DeleteFileW(copyPath.GetString());
        session.SetCryptKey(previousPassword);
        return hr;
    }

    hr = session.GetConnection().Encrypt();
    if (SUCCEEDED(hr) && session.KeepsProtectedCopy() && !copyPath.IsEmpty())
        KeepProtectedCopy(copyPath, session.GetDatabasePath());
    GetAppLog()->LogError(hr, u"Encrypt", CString(), FAILED(hr) ? 3 : 0, __FILE__, __LINE__, TRUE, TRUE);
    return hr;
}

HRESULT RemoveDatabasePassword(IDatabasePasswordSession& session)
{
    if (!session.HasCryptKey())
        return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"RemoveDatabasePassword");
    CDbDataBase& db = session.GetConnection();
    return QDB_OPERATION([&]() -> HRESULT {
        CDbTransaction transaction;
        if (transaction.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait) != 0)
            QDB_THROW(transaction);
        if (db.ExecuteImmediate(transaction.GetHandlePtr(), "ALTER DATABASE DECRYPT") != 0)
            QDB_THROW(db);
        // The engine carries out the ALTER DATABASE at commit, so a failure may show only here.
        if (transaction.Commit() != 0)
            QDB_THROW(transaction);
        return 0;
    });
}
