// CThreadUpdateDatabase: the upgrade of an older database on a worker thread ('U') while a progress
// window shows "Updating database..."; it only hands the path and the key password to UpdateDatabase.
// UpdateDatabaseWithProgress is how the session runs it.
#pragma once

#include "core/windowing/CThreadBase.h"
#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"

class QRVN_ITEMMAN_EXPORT CThreadUpdateDatabase : public CThreadBase {
public:
    CThreadUpdateDatabase();
    ~CThreadUpdateDatabase() override;

    // Stores both and creates the wait objects; TRUE when they exist.
    BOOL SetParams(const CString& databasePath, const CString& keyPassword);

protected:
    HRESULT DoWork() override;

private:
    CString m_databasePath;
    CString m_keyPassword;
};

// Upgrades the database file on the worker behind the progress window over parent (disabled
// meanwhile), between the log lines "Update DB begin" and "Update DB end". UpdateDatabase's result,
// logged when it is a failure.
QRVN_ITEMMAN_EXPORT HRESULT UpdateDatabaseWithProgress(HWND parent, const CString& databasePath, const CString& keyPassword);
