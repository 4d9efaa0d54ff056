/*
 * Runs one database restore on a worker thread: SetParams copies the inputs, DoWork reads them on
 * that thread, and the destructor stops the thread before it wipes the password.
 */
#include "itemman/CThreadRestore.h"

#include "core/log/CLogMan.h"
#include "dbtools/TemporaryFiles.h"
#include "dbtools/RestoreDatabase.h"

CThreadRestore::CThreadRestore() : CThreadBase('R') {}

CThreadRestore::~CThreadRestore()
{
    Stop();
    WipeText(m_password);
}

BOOL CThreadRestore::SetParams(const CString& backupFile, const CString& databasePath, const CString& restoreTarget,
                               const CString& password)
{
    m_backupFile = backupFile;
    m_restoreTarget = restoreTarget;
    m_databasePath = databasePath;
    m_password = password;
    return CreateSyncObjects();
}

HRESULT CThreadRestore::DoWork()
{
    GetAppLog()->RegisterThreadLetter('R');
    const HRESULT hr = RestoreDatabase(m_backupFile, m_databasePath, m_restoreTarget, m_password);
    // The result is held in hr so that the letter is given back after a failed restore too.
    GetAppLog()->UnregisterThreadLetter();
    return hr;
}
