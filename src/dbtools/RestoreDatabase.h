// RestoreDatabase: the restore job. It turns a plain backup file into a ready database file at a new
// place: the service manager restores it, the identity record is re-stamped with the new file's
// creation time (a copied record would fail the connection's check), the database is optimized, and
// when the backup belonged to an encrypted database it is encrypted again with its password. Putting
// the new file in place of the live database is the caller's business (RestoreFromFile.h); the new
// file is left where it is whatever happens after the restore itself.
//
// The job connects as the program's administrative user "DBA", embedded, and runs on the caller's
// thread (the restore worker's in the program).
#pragma once

#include "db/CDbDataBase.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The backup utility's status for a restore target that exists already.
constexpr HRESULT kDbStatusRestoreTargetExists = static_cast<HRESULT>(0x140C000E);

// Restores backupFile into restoreTarget (which must not exist); databasePath is the path the file
// will finally have and appears in messages only. A non-empty password encrypts the restored database
// with the key of that password; the key is registered for the calling thread only while the job runs.
// 0; QRVN_E_DB_ERROR_SHOWN when the restore itself failed; any other code (logged, not shown) when
// a later step failed.
QRVN_DBTOOLS_EXPORT HRESULT RestoreDatabase(const CString& backupFile, const CString& databasePath, const CString& restoreTarget,
                        const CString& password);

// The work on the attached restored database, in one write transaction: the identity record in the
// information row re-stamped with the engine's creation time of the file, then V_OPTIMIZE. 0 or the
// code (logged); nothing is kept of a failure.
QRVN_DBTOOLS_EXPORT HRESULT UpdateRestoredDatabase(CDbDataBase* db);
