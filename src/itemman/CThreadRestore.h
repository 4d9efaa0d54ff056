// CThreadRestore: the restore job on a worker thread ('R') while the restore dialog shows progress. It
// only hands its four texts to RestoreDatabase (the backup file, the database path the restored file
// will take, the restore target, the database password) and keeps the result.
#pragma once

#include "core/windowing/CThreadBase.h"
#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"

class QRVN_ITEMMAN_EXPORT CThreadRestore : public CThreadBase {
public:
    CThreadRestore();
    ~CThreadRestore() override;

    // Stores the texts and creates the wait objects; TRUE when they exist.
    BOOL SetParams(const CString& backupFile, const CString& databasePath, const CString& restoreTarget,
                   const CString& password);

protected:
    HRESULT DoWork() override;

private:
    // In the order the original kept them: first, third, second and fourth parameter.
    CString m_backupFile;
    CString m_restoreTarget;
    CString m_databasePath;
    CString m_password;
};
