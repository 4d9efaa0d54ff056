/*
 * Runs UpdateDatabase on a worker thread and passes its HRESULT back through the progress run.
 * SetParams has to succeed before the thread starts, because DoWork uses the stored path and
 * password as they are.
 */
#include "itemman/CThreadUpdateDatabase.h"

#include "dbtools/TemporaryFiles.h"
#include "core/log/CLogMan.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "dbtools/UpdateDatabase.h"

CThreadUpdateDatabase::CThreadUpdateDatabase() : CThreadBase('U') {}

CThreadUpdateDatabase::~CThreadUpdateDatabase()
{
    // Stopping comes before the wipe because DoWork reads m_keyPassword; clearing it first could
    // change the key under a running upgrade.
    Stop();
    WipeText(m_keyPassword);
}

BOOL CThreadUpdateDatabase::SetParams(const CString& databasePath, const CString& keyPassword)
{
    m_databasePath = databasePath;
    m_keyPassword = keyPassword;
    return CreateSyncObjects();
}

HRESULT CThreadUpdateDatabase::DoWork()
{
    GetAppLog()->RegisterThreadLetter('U');
    const HRESULT hr = UpdateDatabase(m_databasePath, m_keyPassword);
    GetAppLog()->UnregisterThreadLetter();
    return hr;
}

HRESULT UpdateDatabaseWithProgress(HWND parent, const CString& databasePath, const CString& keyPassword)
{
    CThreadUpdateDatabase worker;
    if (!worker.SetParams(databasePath, keyPassword))
        return QLOG_ERROR(6, databasePath);
    ProgressRun run;
    run.disableOwner = TRUE;
    run.beginLine = u"Update DB begin";
    run.endLine = u"Update DB end";
    const HRESULT hr = RunThreadWithProgress(parent, CString(u"Updating database..."), worker, run);
    if (hr != 0)
        QLOG_ERROR(hr, databasePath);
    return hr;
}
